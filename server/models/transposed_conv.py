"""Rewrites the detector's last transposed convolution so that OpenCV 4.6 runs
it without its deconvolution layer.

OpenCV 4.6's deconvolution layer gathers its output in Col2ImInvoker with
the column index of an output element, (c*kh*kw + h*kw + w) * inputH*inputW,
held in an `int`. For the detector's last ConvTranspose (24 channels to 1,
2×2 kernel, stride 2, at the detector's full input size H × W) that is up to
(2H + W) * H*W/4: above 2^31 from about 1300 × 1300 on. The wrapped value is
then sign-extended and added to the rest of the index in 64 bits, so for
some sizes (2560 × 1600, 2048 × 2048, 2400 × 1500, ...) the read lands
gigabytes outside the buffer and the process dies with SIGSEGV; for others
the pieces happen to wrap back into range. The first ConvTranspose (24 to
24 channels at H/2 × W/2) stays below 2^31 for every input the engine makes
(at most (92 + H + W/2) * H*W/16, 1.33e9 at 2400 × 2400).

A ConvTranspose whose kernel equals its stride, without padding or dilation,
writes each input pixel to its own kh × kw block of the output:
  out[0, 0, y*kh + dy, x*kw + dx] = b + sum_c W[c, 0, dy, dx] * in[0, c, y, x].
That is a 1×1 Conv to kh*kw channels (channel dy*kw + dx) followed by
interleaving the channels into the blocks. With one output channel and batch
1 the interleaving is a Reshape to [kh, kw, h, w] (the zeros copy the input's
h and w) and a Transpose to [h, kh, w, kw], whose memory is exactly the
H × W map. Element-wise nodes between the ConvTranspose and the graph's
output (the bias Add, folded into the Conv, and the Sigmoid, moved before
the interleaving) are kept. The graph's output then has the shape
[h, kh, w, kw]; the engine reads it as the H × W map it is.
"""
import numpy as np
from onnx import helper, numpy_helper

UNARY_OPS = ("Sigmoid", "Relu")


def _attrs(node):
    return {a.name: helper.get_attribute_value(a) for a in node.attribute}


def _rewritable(node, values):
    """The weights of a ConvTranspose the rewrite applies to, else None."""
    if node.op_type != "ConvTranspose" or len(node.input) != 2 or node.input[1] not in values:
        return None
    a = _attrs(node)
    weights = values[node.input[1]]
    if weights.ndim != 4 or weights.shape[1] != 1:
        return None
    kernel = list(a.get("kernel_shape", weights.shape[2:]))
    if (a.get("group", 1) != 1 or kernel != list(weights.shape[2:]) or list(a.get("strides", [1, 1])) != kernel
            or any(a.get("pads", [0, 0, 0, 0])) or any(d != 1 for d in a.get("dilations", [1, 1]))
            or any(a.get("output_padding", [0, 0])) or "output_shape" in a or a.get("auto_pad", b"NOTSET") != b"NOTSET"):
        return None
    return weights


def _tail(start, users, values, outputs):
    """The bias and the element-wise nodes from `start` to a graph output:
    (bias, unary nodes, removed nodes), or None when the path is anything else."""
    tensor, bias, unary, removed = start, 0.0, [], []
    while tensor not in outputs:
        after = users.get(tensor, [])
        if len(after) != 1:
            return None
        node = after[0]
        if node.op_type == "Add" and not unary and len(node.input) == 2 and node.input[0] == tensor:
            b = values.get(node.input[1])
            if b is None or b.size != 1:
                return None
            bias += float(b.reshape(-1)[0])
        elif node.op_type in UNARY_OPS:
            unary.append(node)
        else:
            return None
        removed.append(node)
        tensor = node.output[0]
    return bias, unary, removed


def interleave_transposed_convs(graph):
    """Rewrites each one-channel ConvTranspose with kernel = stride that leads
    to a graph output; returns how many."""
    values = {i.name: numpy_helper.to_array(i) for i in graph.initializer}
    users = {}
    for node in graph.node:
        for name in node.input:
            users.setdefault(name, []).append(node)
    outputs = {o.name: o for o in graph.output}
    order, changed, dropped = [], 0, set()
    for node in graph.node:
        if id(node) in dropped:
            continue
        weights = _rewritable(node, values)
        tail = None if weights is None else _tail(node.output[0], users, values, outputs)
        if tail is None:
            order.append(node)
            continue
        bias, unary, removed = tail
        dropped.update(id(n) for n in removed)
        out = removed[-1].output[0] if removed else node.output[0]
        kh, kw = weights.shape[2:]
        base = node.output[0] + "_blocks"
        # Channel dy*kw + dx of the 1×1 convolution is the output at (dy, dx) of each block.
        w2 = weights[:, 0].reshape(weights.shape[0], kh * kw).T.reshape(kh * kw, weights.shape[0], 1, 1)
        for name, array in ((base + "_w", w2.astype(weights.dtype)), (base + "_b", np.full(kh * kw, bias, weights.dtype)),
                            (base + "_shape", np.array([kh, kw, 0, 0], np.int64))):
            graph.initializer.append(numpy_helper.from_array(array, name))
        order.append(helper.make_node("Conv", [node.input[0], base + "_w", base + "_b"], [base], name=base,
                                      kernel_shape=[1, 1]))
        tensor = base
        for i, u in enumerate(unary):
            order.append(helper.make_node(u.op_type, [tensor], [f"{base}_{i}"], name=f"{base}_{i}"))
            tensor = f"{base}_{i}"
        order.append(helper.make_node("Reshape", [tensor, base + "_shape"], [base + "_split"], name=base + "_split"))
        order.append(helper.make_node("Transpose", [base + "_split"], [out], perm=[2, 0, 3, 1], name=out))
        shape = outputs[out].type.tensor_type.shape
        del shape.dim[:]
        for d in ("h", kh, "w", kw):
            dim = shape.dim.add()
            if isinstance(d, str):
                dim.dim_param = f"{out}_{d}"
            else:
                dim.dim_value = int(d)
        changed += 1
    del graph.node[:]
    graph.node.extend(order)
    return changed
