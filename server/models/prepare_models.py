#!/usr/bin/env python3
"""Rewrites PP-OCR ONNX graphs into the form OpenCV's ONNX importer (4.6) loads.

Two rewrites, both exact (the computation does not change):
  * Clip whose min/max arrive as constant inputs (opset >= 11) gets them as
    the attributes `min`/`max` instead, which is all the importer reads.
  * Reshape whose target shape is computed at run time from Shape nodes gets a
    constant target: dimensions that do not depend on the input width become
    numbers, the one that does becomes -1. The shape is evaluated at two
    widths to tell which is which; nodes left without users are removed.
  * Squeeze and Unsqueeze become Reshape to a constant target (found as
    above), and ReduceMean over the last axis becomes a MatMul by a column
    of 1/C: OpenCV turns the former into reshapes fixed at the size seen
    while importing, and adds such a fixed reshape after the latter.
  * Constant nodes become initializers, and Mul/Div by a constant vector
    along the last axis of a tensor of rank 3 gets that axis as the
    attribute `axis`: OpenCV applies such constants from axis 1 unless told
    (for Add/Sub it takes the axis from an initializer's rank, for Mul/Div
    from the attribute).
  * The input's free dimensions get example values (batch 1, width 320):
    OpenCV checks layer shapes while importing and fails on unknown ones.
    The server always runs batch 1; widths and heights still change per
    call, as every shape is computed again for each input.
Then speed_rewrites.py makes the graph cheaper for OpenCV (scale and bias
chains folded into convolutions, 5×5 depthwise convolutions as four 3×3 ones,
the wide classifier MatMul in column blocks), exact up to float rounding, and
transposed_conv.py replaces the detector's last ConvTranspose, which OpenCV
4.6's deconvolution layer reads out of bounds for some input sizes, by a 1×1
Conv and an interleaving Reshape and Transpose (see there).

usage: prepare_models.py IN.onnx OUT.onnx
"""
import sys

import numpy as np
import onnx
from google.protobuf.message import DecodeError
from onnx import helper, numpy_helper, shape_inference

import speed_rewrites
import transposed_conv

# Input sizes (batch, width) the shape computations are evaluated at; the
# height and channels of PP-OCR inputs stay as the graph declares them, and a
# free height is set to the width. The first is what the graph declares after.
PROBE_SIZES = [(1, 320), (1, 448)]


class RewriteError(Exception):
    pass


def constants(graph):
    values = {init.name: numpy_helper.to_array(init) for init in graph.initializer}
    for node in graph.node:
        if node.op_type == "Constant" and node.attribute and node.attribute[0].name == "value":
            values[node.output[0]] = numpy_helper.to_array(node.attribute[0].t)
    return values


def clip_to_attributes(graph):
    """Moves constant min/max inputs of Clip into attributes; returns how many."""
    values = constants(graph)
    changed = 0
    for node in graph.node:
        if node.op_type != "Clip" or len(node.input) < 2:
            continue
        bounds = {}
        for name, tensor in zip(("min", "max"), node.input[1:3]):
            if not tensor:
                continue
            if tensor not in values:
                raise RewriteError(f"Clip {node.name or node.output[0]}: {name} is not a constant")
            bounds[name] = float(np.asarray(values[tensor]).reshape(-1)[0])
        del node.input[1:]
        for name, value in bounds.items():
            node.attribute.append(helper.make_attribute(name, value))
        changed += 1
    return changed


def attr(node, name, default=None):
    for a in node.attribute:
        if a.name == name:
            return helper.get_attribute_value(a)
    return default


def shapes_at(model, batch, width):
    """Static shapes of every tensor when the input is batch × C × H × width."""
    probe = onnx.ModelProto()
    probe.CopyFrom(model)
    dims = probe.graph.input[0].type.tensor_type.shape.dim
    concrete = [batch, None, None, width]
    for i, d in enumerate(dims):
        if not d.HasField("dim_value"):
            d.dim_value = concrete[i] if concrete[i] is not None else width
    inferred = shape_inference.infer_shapes(probe)
    shapes = {}
    for info in list(inferred.graph.value_info) + list(inferred.graph.input) + list(inferred.graph.output):
        d = info.type.tensor_type.shape.dim
        if d and all(x.HasField("dim_value") for x in d):
            shapes[info.name] = [x.dim_value for x in d]
    return shapes


def evaluate(tensor, producers, values, shapes, memo):
    """The value of a shape computation, or raises RewriteError."""
    if tensor in memo:
        return memo[tensor]
    if tensor in values:
        return np.asarray(values[tensor])
    node = producers.get(tensor)
    if node is None:
        raise RewriteError(f"{tensor}: not computable from shapes")
    args = lambda: [evaluate(i, producers, values, shapes, memo) for i in node.input if i]
    op = node.op_type
    if op == "Shape":
        if node.input[0] not in shapes:
            raise RewriteError(f"{tensor}: shape of {node.input[0]} unknown")
        out = np.array(shapes[node.input[0]], dtype=np.int64)
    elif op == "Cast":
        out = args()[0].astype(np.int64)
    elif op == "Slice":
        a = args()
        if len(a) == 1:
            starts, ends, axes = attr(node, "starts"), attr(node, "ends"), attr(node, "axes", [0])
        else:
            starts, ends = a[1].tolist(), a[2].tolist()
            axes = a[3].tolist() if len(a) > 3 else [0]
        if list(axes) != [0] or (len(a) > 4 and a[4].tolist() != [1]):
            raise RewriteError(f"{tensor}: unsupported Slice")
        out = a[0][starts[0]:ends[0]]
    elif op == "Concat":
        out = np.concatenate([x.reshape(-1) for x in args()])
    elif op == "Gather":
        a = args()
        out = np.take(a[0], a[1], axis=attr(node, "axis", 0))
    elif op == "Unsqueeze":
        out = args()[0].reshape(-1)
    elif op == "Squeeze":
        out = args()[0].reshape(-1) if args()[0].size > 1 else args()[0].reshape(())
    elif op in ("Add", "Sub", "Mul", "Div"):
        a, b = args()
        out = {"Add": a + b, "Sub": a - b, "Mul": a * b, "Div": a // b}[op]
    else:
        raise RewriteError(f"{tensor}: {op} in a shape computation")
    memo[tensor] = out
    return out


def constant_reshapes(model):
    """Gives every Reshape with a computed shape a constant one; returns how many."""
    graph = model.graph
    producers = {o: n for n in graph.node for o in n.output}
    values = constants(graph)
    dynamic = [n for n in graph.node if n.op_type == "Reshape" and n.input[1] not in values]
    if not dynamic:
        return 0
    # The probes need the shapes upstream of each Reshape; inferring them
    # again after each fixed Reshape lets the later ones see through it.
    for node in dynamic:
        runs = []
        for batch, width in PROBE_SIZES:
            shapes = shapes_at(model, batch, width)
            target = evaluate(node.input[1], producers, constants(graph), shapes, {}).astype(np.int64)
            runs.append((target, None))
        first = runs[0][0]
        fixed = []
        for i in range(len(first)):
            column = [int(t[i]) for t, _ in runs]
            fixed.append(column[0] if len(set(column)) == 1 else -1)
        if fixed.count(-1) > 1:
            raise RewriteError(f"Reshape {node.output[0]}: more than one dimension depends on the input size")
        name = node.output[0] + "_constant_shape"
        graph.initializer.append(numpy_helper.from_array(np.array(fixed, dtype=np.int64), name))
        node.input[1] = name
    remove_unused(graph)
    return len(dynamic)


def remove_unused(graph):
    needed = {o.name for o in graph.output}
    keep = []
    for node in reversed(graph.node):
        if any(o in needed for o in node.output):
            keep.append(node)
            needed.update(i for i in node.input if i)
    del graph.node[:]
    graph.node.extend(reversed(keep))
    inits = [i for i in graph.initializer if i.name in needed]
    del graph.initializer[:]
    graph.initializer.extend(inits)


def size_free_ops(model):
    """Rewrites Squeeze/Unsqueeze and last-axis ReduceMean; returns how many."""
    graph = model.graph
    runs = [shapes_at(model, batch, width) for batch, width in PROBE_SIZES]
    changed = 0
    for index, node in enumerate(list(graph.node)):
        if node.op_type in ("Squeeze", "Unsqueeze"):
            outs = [r.get(node.output[0]) for r in runs]
            if any(o is None for o in outs):
                raise RewriteError(f"{node.op_type} {node.output[0]}: output shape unknown")
            target = [o[0] if len(set(o)) == 1 else -1 for o in zip(*outs)]
            if target.count(-1) > 1:
                raise RewriteError(f"{node.op_type} {node.output[0]}: more than one dimension depends on the input size")
            name = node.output[0] + "_constant_shape"
            graph.initializer.append(numpy_helper.from_array(np.array(target, dtype=np.int64), name))
            replacement = helper.make_node("Reshape", [node.input[0], name], list(node.output), name=node.name)
        elif node.op_type == "ReduceMean" and attr(node, "keepdims", 1) == 1:
            shape = runs[0].get(node.input[0])
            if shape is None or list(attr(node, "axes", [])) not in ([-1], [len(shape) - 1]):
                continue
            name = node.output[0] + "_mean_column"
            column = np.full((shape[-1], 1), 1.0 / shape[-1], dtype=np.float32)
            graph.initializer.append(numpy_helper.from_array(column, name))
            replacement = helper.make_node("MatMul", [node.input[0], name], list(node.output), name=node.name)
        else:
            continue
        graph.node.remove(node)
        graph.node.insert(index, replacement)
        changed += 1
    return changed


def constants_to_initializers(graph):
    """Moves Constant nodes' values into initializers; returns how many."""
    moved = [n for n in graph.node if n.op_type == "Constant" and n.attribute and n.attribute[0].name == "value"]
    for node in moved:
        graph.initializer.append(numpy_helper.from_array(numpy_helper.to_array(node.attribute[0].t), node.output[0]))
        graph.node.remove(node)
    return len(moved)


def broadcast_axes(model):
    """Gives Mul/Div by a constant vector the axis it applies along; returns how many."""
    graph = model.graph
    values = constants(graph)
    shapes = shapes_at(model, *PROBE_SIZES[0])
    changed = 0
    for node in graph.node:
        if node.op_type not in ("Mul", "Div") or len(node.input) != 2:
            continue
        const = [i for i in (0, 1) if node.input[i] in values]
        if len(const) != 1:
            continue
        blob = np.asarray(values[node.input[const[0]]])
        other = shapes.get(node.input[1 - const[0]])
        if blob.size <= 1 or other is None:
            continue
        dims = list(blob.shape)
        while dims and dims[0] == 1:
            dims.pop(0)
        axis = len(other) - len(dims)
        if axis != 1 and attr(node, "axis") is None:
            node.attribute.append(helper.make_attribute("axis", axis))
            changed += 1
    return changed


def declare_input(model):
    batch, width = PROBE_SIZES[0]
    for i, d in enumerate(model.graph.input[0].type.tensor_type.shape.dim):
        if not d.HasField("dim_value"):
            d.dim_value = batch if i == 0 else width


def rewrite(model):
    clips = clip_to_attributes(model.graph)
    reshapes = constant_reshapes(model)
    size_free_ops(model)
    constants_to_initializers(model.graph)
    broadcast_axes(model)
    speed_rewrites.fold_affine_chains(model.graph)
    speed_rewrites.split_depthwise_5x5(model.graph)
    speed_rewrites.split_wide_matmuls(model.graph)
    transposed_conv.interleave_transposed_convs(model.graph)
    remove_unused(model.graph)
    declare_input(model)
    return clips, reshapes


def main(argv):
    if len(argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    try:
        model = onnx.load(argv[1])
        clips, reshapes = rewrite(model)
    except (OSError, RewriteError, ValueError, DecodeError) as e:
        print(f"prepare_models: {argv[1]}: {e}", file=sys.stderr)
        return 1
    onnx.save(model, argv[2])
    print(f"{argv[2]}: {clips} Clip, {reshapes} Reshape rewritten")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
