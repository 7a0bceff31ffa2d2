"""Rewrites that make PP-OCR graphs cheaper for OpenCV 4.6's DNN module.

Each is exact up to float rounding (outputs move by about 1e-6 relative):
  * A chain of element-wise Mul/Div/Add/Sub by scalar constants is one
    affine map s*x + b. Right after a Conv it goes into the Conv's weights and
    bias. Right before a Conv, s goes into the weights, and b into the bias when
    the Conv pads nothing (with padding, the zeros it adds are not shifted, so
    an Add of b/s stays in front). Elsewhere the chain shrinks to at most one
    Mul and one Add. OpenCV runs every such node as a pass over the whole
    tensor; the PP-OCRv4 networks have about two hundred of them (the scale
    and bias after every convolution and activation, the /6 of hard-swish).
  * A 5×5 depthwise convolution becomes four 3×3 depthwise convolutions, each
    covering one quarter of the kernel (centred one step up or down, left or
    right), summed by one Sum. OpenCV 4.6 has a vectorised path only for 3×3 depthwise
    kernels; its 5×5 path is about twenty times slower per multiply.
  * A MatMul by a wide constant matrix (the recogniser's 120 × 6625 classifier,
    3.2 MB) becomes MatMuls by blocks of at most 1024 columns, each with its
    slice of the following bias Add, joined by a Concat on the last axis.
    OpenCV computes such a MatMul one row at a time, reading the whole matrix
    for each row; a block stays in the core's cache across the rows. Every
    output is the same dot product as before, bit for bit.
"""
import numpy as np
from onnx import helper, numpy_helper

AFFINE_OPS = ("Mul", "Div", "Add", "Sub")


def _consumers(graph):
    users = {}
    for node in graph.node:
        for name in node.input:
            users.setdefault(name, []).append(node)
    return users


def _scalar(values, name):
    if name not in values:
        return None
    v = np.asarray(values[name])
    return float(v.reshape(-1)[0]) if v.size == 1 else None


def _attrs(node):
    return {a.name: helper.get_attribute_value(a) for a in node.attribute}


def _affine_step(node, tensor, values):
    """(s, b) of y = s*x + b for one element-wise node applied to `tensor`, or None."""
    if node.op_type not in AFFINE_OPS or len(node.input) != 2 or tensor not in node.input:
        return None
    other = node.input[1] if node.input[0] == tensor else node.input[0]
    c = _scalar(values, other)
    if c is None or node.input[0] == node.input[1]:
        return None
    first = node.input[0] == tensor
    if node.op_type == "Mul":
        return c, 0.0
    if node.op_type == "Add":
        return 1.0, c
    if node.op_type == "Sub":
        return (1.0, -c) if first else (-1.0, c)
    return (1.0 / c, 0.0) if first and c != 0 else None  # Div: only x / c is affine


def _chain_from(tensor, users, values, outputs):
    """The element-wise nodes applied one after another to `tensor`, each the
    only user of its input, with the accumulated (s, b)."""
    chain, s, b = [], 1.0, 0.0
    while tensor not in outputs and len(users.get(tensor, [])) == 1:
        node = users[tensor][0]
        step = _affine_step(node, tensor, values)
        if step is None:
            break
        s, b = step[0] * s, step[0] * b + step[1]
        chain.append(node)
        tensor = node.output[0]
    return chain, s, b


def _set_init(graph, values, name, array):
    """Adds a float initializer under `name` (made unique); returns its name."""
    array = np.asarray(array, dtype=np.float32)
    base, n = name, 1
    while name in values:
        name, n = f"{base}_{n}", n + 1
    graph.initializer.append(numpy_helper.from_array(array, name))
    values[name] = array
    return name


def _conv_params(conv, values):
    weights = np.asarray(values[conv.input[1]], dtype=np.float32)
    bias = (np.asarray(values[conv.input[2]], dtype=np.float32) if len(conv.input) > 2 and conv.input[2]
            else np.zeros(weights.shape[0], np.float32))
    return weights, bias


def _set_conv_params(graph, values, conv, weights, bias, tag):
    conv.input[1] = _set_init(graph, values, f"{conv.output[0]}_{tag}_w", weights)
    name = _set_init(graph, values, f"{conv.output[0]}_{tag}_b", bias)
    if len(conv.input) > 2:
        conv.input[2] = name
    else:
        conv.input.append(name)


def _fold_one(graph, values):
    """Folds or shortens the first foldable chain; False when there is none."""
    outputs = {o.name for o in graph.output}
    producers = {o: n for n in graph.node for o in n.output}
    users = _consumers(graph)
    for tensor in [i.name for i in graph.input] + [o for n in graph.node for o in n.output]:
        chain, s, b = _chain_from(tensor, users, values, outputs)
        if not chain:
            continue
        end = chain[-1].output[0]
        producer = producers.get(tensor)
        after = users.get(end, [])
        added = []
        if producer is not None and producer.op_type == "Conv" and producer.input[1] in values:
            weights, bias = _conv_params(producer, values)
            _set_conv_params(graph, values, producer, weights * np.float32(s), bias * np.float32(s) + np.float32(b),
                             "out")
            producer.output[0] = end
        elif (end not in outputs and len(after) == 1 and after[0].op_type == "Conv" and after[0].input[0] == end
              and after[0].input[1] in values and s != 0):
            conv = after[0]
            weights, bias = _conv_params(conv, values)
            padded = any(_attrs(conv).get("pads", [0]))
            if padded and len(chain) == 1 and b != 0:
                continue  # an Add would stay in front anyway
            conv.input[0] = tensor
            if not padded:
                bias = bias + np.float32(b) * weights.sum(axis=(1, 2, 3))
            elif b != 0:
                name = f"{end}_shift"
                value = _set_init(graph, values, name + "_value", np.float32(b / s))
                added.append(helper.make_node("Add", [tensor, value], [name], name=name))
                conv.input[0] = name
            _set_conv_params(graph, values, conv, weights * np.float32(s), bias, "in")
        elif len(chain) > 2 or (len(chain) == 2 and (s == 1 or b == 0)):
            current = tensor
            if s != 1:
                name = end if b == 0 else f"{end}_scaled"
                added.append(helper.make_node("Mul", [current, _set_init(graph, values, name + "_s", np.float32(s))],
                                              [name], name=name))
                current = name
            if b != 0 or not added:
                added.append(helper.make_node("Add", [current, _set_init(graph, values, end + "_b", np.float32(b))],
                                              [end], name=end + "_add"))
        else:
            continue
        gone = {id(n) for n in chain}
        order = []
        for node in graph.node:
            if node is chain[0]:
                order.extend(added)
            if id(node) not in gone:
                order.append(node)
        del graph.node[:]
        graph.node.extend(order)
        return True
    return False


def fold_affine_chains(graph):
    """Folds scalar Mul/Div/Add/Sub chains into neighbouring Convs, or shortens
    them to one Mul and one Add; returns how many nodes were removed."""
    before = len(graph.node)
    values = {i.name: numpy_helper.to_array(i) for i in graph.initializer}
    while _fold_one(graph, values):
        pass
    return before - len(graph.node)


def split_depthwise_5x5(graph):
    """Replaces 5×5 depthwise Convs (padding 2, dilation 1) by four 3×3 ones; returns how many."""
    values = {i.name: numpy_helper.to_array(i) for i in graph.initializer}
    order, changed = [], 0
    for node in graph.node:
        a = _attrs(node)
        weights = values.get(node.input[1]) if node.op_type == "Conv" and len(node.input) > 1 else None
        if (weights is None or weights.ndim != 4 or weights.shape[1:] != (1, 5, 5) or a.get("group", 1) != weights.shape[0]
                or list(a.get("pads", [])) != [2, 2, 2, 2] or list(a.get("dilations", [1, 1])) != [1, 1]):
            order.append(node)
            continue
        parts = []
        # Quarter (cy, cx) takes the taps with dy <= 0 when cy = -1, dy > 0 when
        # cy = 1 (likewise for x); its window is centred at (cy, cx), so its
        # padding is 1 - c before and 1 + c after, and its output has the size
        # of the 5×5 one for any stride.
        for i, (cy, cx) in enumerate([(-1, -1), (-1, 1), (1, -1), (1, 1)]):
            kernel = np.zeros((weights.shape[0], 1, 3, 3), np.float32)
            for dy in range(-2, 3):
                for dx in range(-2, 3):
                    if (dy <= 0) == (cy < 0) and (dx <= 0) == (cx < 0):
                        kernel[:, 0, dy - cy + 1, dx - cx + 1] = weights[:, 0, dy + 2, dx + 2]
            inputs = [node.input[0], _set_init(graph, values, f"{node.output[0]}_q{i}_w", kernel)]
            if i == 0 and len(node.input) > 2 and node.input[2]:
                inputs.append(node.input[2])
            out = f"{node.output[0]}_q{i}"
            order.append(helper.make_node("Conv", inputs, [out], name=out, kernel_shape=[3, 3], group=a["group"],
                                          strides=list(a.get("strides", [1, 1])), dilations=[1, 1],
                                          pads=[1 - cy, 1 - cx, 1 + cy, 1 + cx]))
            parts.append(out)
        # One Sum reads the four parts in one pass (OpenCV: one Eltwise layer).
        order.append(helper.make_node("Sum", parts, [node.output[0]], name=f"{node.output[0]}_sum"))
        changed += 1
    del graph.node[:]
    graph.node.extend(order)
    return changed


MATMUL_BLOCK = 1024  # columns per block: 120 × 1024 floats (480 KB) stay in a core's L2 cache


def split_wide_matmuls(graph):
    """Splits MatMuls by constant matrices wider than MATMUL_BLOCK columns; returns how many."""
    values = {i.name: numpy_helper.to_array(i) for i in graph.initializer}
    users = _consumers(graph)
    outputs = {o.name for o in graph.output}
    order, changed, skip = [], 0, set()
    for node in graph.node:
        if id(node) in skip:
            continue
        matrix = values.get(node.input[1]) if node.op_type == "MatMul" else None
        if matrix is None or matrix.ndim != 2 or matrix.shape[1] <= MATMUL_BLOCK or node.output[0] in outputs:
            order.append(node)
            continue
        columns = matrix.shape[1]
        after = users.get(node.output[0], [])
        bias = None
        if len(after) == 1 and after[0].op_type == "Add" and after[0].input[0] == node.output[0]:
            candidate = values.get(after[0].input[1])
            if candidate is not None and candidate.shape == (columns,):
                bias, out = candidate, after[0].output[0]
                skip.add(id(after[0]))
        if bias is None:
            out = node.output[0]
        blocks = -(-columns // MATMUL_BLOCK)
        edges = [columns * i // blocks for i in range(blocks + 1)]
        parts = []
        for i in range(blocks):
            lo, hi = edges[i], edges[i + 1]
            name = f"{out}_block{i}"
            weights = _set_init(graph, values, name + "_w", matrix[:, lo:hi])
            order.append(helper.make_node("MatMul", [node.input[0], weights], [name], name=name))
            if bias is not None:
                shifted = _set_init(graph, values, name + "_b", bias[lo:hi])
                order.append(helper.make_node("Add", [name, shifted], [name + "_biased"], name=name + "_biased"))
                name += "_biased"
            parts.append(name)
        order.append(helper.make_node("Concat", parts, [out], axis=-1, name=out + "_concat"))
        changed += 1
    del graph.node[:]
    graph.node.extend(order)
    return changed
