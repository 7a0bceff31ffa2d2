"""speed_rewrites.py on small graphs: each rewritten graph computes what the
original did (evaluated here by a numpy reference of the few operators
involved) with fewer or cheaper nodes."""
import numpy as np
from onnx import TensorProto, helper, numpy_helper

import speed_rewrites as sr

RNG = np.random.default_rng(5)


def conv2d(x, w, b, group=1, pads=(0, 0, 0, 0), strides=(1, 1)):
    """Reference NCHW convolution (dilation 1); pads are top, left, bottom, right."""
    x = np.pad(x, ((0, 0), (0, 0), (pads[0], pads[2]), (pads[1], pads[3])))
    n, c, h, wd = x.shape
    o, ci, kh, kw = w.shape
    oh, ow = (h - kh) // strides[0] + 1, (wd - kw) // strides[1] + 1
    out = np.zeros((n, o, oh, ow), np.float64)
    per = o // group
    for oc in range(o):
        g = oc // per
        for i in range(kh):
            for j in range(kw):
                patch = x[:, g * ci:(g + 1) * ci, i:i + strides[0] * oh:strides[0], j:j + strides[1] * ow:strides[1]]
                out[:, oc] += np.einsum("nchw,c->nhw", patch, w[oc, :, i, j])
    return out + (0 if b is None else b.reshape(1, -1, 1, 1))


def run(graph, x):
    """Evaluates the graph's nodes in order on input x (float64)."""
    env = {i.name: numpy_helper.to_array(i).astype(np.float64) for i in graph.initializer}
    env[graph.input[0].name] = x
    for node in graph.node:
        a = {t.name: helper.get_attribute_value(t) for t in node.attribute}
        ins = [env[i] for i in node.input if i]
        op = node.op_type
        if op == "Conv":
            y = conv2d(ins[0], ins[1], ins[2] if len(ins) > 2 else None, a.get("group", 1),
                       a.get("pads", [0, 0, 0, 0]), a.get("strides", [1, 1]))
        elif op in ("Mul", "Add", "Sub", "Div"):
            y = {"Mul": np.multiply, "Add": np.add, "Sub": np.subtract, "Div": np.divide}[op](ins[0], ins[1])
        elif op == "Clip":
            y = np.clip(ins[0], a["min"], a["max"])
        elif op == "Sum":
            y = sum(ins)
        elif op == "MatMul":
            y = ins[0] @ ins[1]
        elif op == "Concat":
            y = np.concatenate(ins, axis=a["axis"])
        else:
            raise AssertionError(f"no reference for {op}")
        env[node.output[0]] = y
    return env[graph.output[0].name]


def init(name, array):
    return numpy_helper.from_array(np.asarray(array, dtype=np.float32), name)


def graph(nodes, inits, in_shape):
    x = helper.make_tensor_value_info("x", TensorProto.FLOAT, list(in_shape))
    y = helper.make_tensor_value_info("y", TensorProto.FLOAT, None)
    return helper.make_graph(nodes, "g", [x], [y], initializer=inits)


def scalar_node(op, tensor, value, out, const_first=False):
    name = out + "_c"
    return (helper.make_node(op, [name, tensor] if const_first else [tensor, name], [out]), init(name, value))


def ops(g):
    return [n.op_type for n in g.node]


def test_scale_and_bias_chains_fold_into_the_convolutions_around_them():
    # conv → ×s, +b → hard-swish (x·clip(x+3, 0, 6)/6) → ×s2, +b2 → 1×1 conv
    # → −c, ÷d → clip → ×s3, +b3 → 3×3 depthwise conv padded by 1: the scale
    # and bias of each activation, and the /6, go into the convolutions.
    w1, b1 = RNG.normal(size=(4, 3, 3, 3)), RNG.normal(size=4)
    w2, b2 = RNG.normal(size=(6, 4, 1, 1)), RNG.normal(size=6)
    w3 = RNG.normal(size=(6, 1, 3, 3))
    pairs = [scalar_node("Mul", "c1", 1.7, "m1", const_first=True), scalar_node("Add", "m1", 0.2, "x1"),
             scalar_node("Add", "x1", 3.0, "p3"), scalar_node("Div", "h", 6.0, "h6"),
             scalar_node("Mul", "h6", 0.6, "m2", const_first=True), scalar_node("Add", "m2", -0.05, "a2"),
             scalar_node("Sub", "c2", 0.3, "s1"), scalar_node("Div", "s1", 2.0, "d1"),
             scalar_node("Mul", "k", -1.3, "m3"), scalar_node("Add", "m3", 0.4, "a3")]
    nodes = [helper.make_node("Conv", ["x", "w1", "b1"], ["c1"], kernel_shape=[3, 3], pads=[1, 1, 1, 1]),
             pairs[0][0], pairs[1][0], pairs[2][0],
             helper.make_node("Clip", ["p3"], ["cl"], min=0.0, max=6.0),
             helper.make_node("Mul", ["x1", "cl"], ["h"]), pairs[3][0], pairs[4][0], pairs[5][0],
             helper.make_node("Conv", ["a2", "w2", "b2"], ["c2"], kernel_shape=[1, 1]),
             pairs[6][0], pairs[7][0], helper.make_node("Clip", ["d1"], ["k"], min=-2.0, max=2.0),
             pairs[8][0], pairs[9][0],
             helper.make_node("Conv", ["a3", "w3"], ["y"], kernel_shape=[3, 3], group=6, pads=[1, 1, 1, 1])]
    g = graph(nodes, [init("w1", w1), init("b1", b1), init("w2", w2), init("b2", b2), init("w3", w3)] +
              [p[1] for p in pairs], (1, 3, 7, 9))
    x = RNG.normal(size=(1, 3, 7, 9))
    expected = run(g, x)
    assert sr.fold_affine_chains(g) == 8
    # The hard-swish input feeds two nodes, so its +3 stays; the depthwise
    # conv pads with zeros, so its input keeps one Add (of b3 / s3).
    assert ops(g) == ["Conv", "Add", "Clip", "Mul", "Conv", "Clip", "Add", "Conv"]
    np.testing.assert_allclose(run(g, x), expected, rtol=1e-5, atol=1e-5)


def test_a_chain_without_a_convolution_shrinks_to_one_mul_and_one_add():
    c = [scalar_node("Div", "x", 4.0, "a"), scalar_node("Sub", "a", 1.0, "b", const_first=True),
         scalar_node("Mul", "b", 3.0, "y")]
    g = graph([n for n, _ in c], [i for _, i in c], (1, 2, 3, 4))
    x = RNG.normal(size=(1, 2, 3, 4))
    expected = run(g, x)
    assert sr.fold_affine_chains(g) == 1
    assert ops(g) == ["Mul", "Add"]
    np.testing.assert_allclose(run(g, x), expected, rtol=1e-6)
    assert sr.fold_affine_chains(g) == 0  # nothing left to do


def test_5x5_depthwise_convolution_becomes_four_3x3_ones():
    for strides in ([1, 1], [2, 1]):
        w, b = RNG.normal(size=(3, 1, 5, 5)), RNG.normal(size=3)
        g = graph([helper.make_node("Conv", ["x", "w", "b"], ["y"], kernel_shape=[5, 5], group=3,
                                    pads=[2, 2, 2, 2], strides=strides)],
                  [init("w", w), init("b", b)], (1, 3, 6, 11))
        x = RNG.normal(size=(1, 3, 6, 11))
        expected = run(g, x)
        assert sr.split_depthwise_5x5(g) == 1
        assert ops(g) == ["Conv"] * 4 + ["Sum"]
        assert all(numpy_helper.to_array(i).shape[2:] in ((), (3, 3)) for i in g.initializer if i.name.endswith("_w"))
        np.testing.assert_allclose(run(g, x), expected, rtol=1e-5, atol=1e-5)


def test_other_convolutions_are_not_split():
    w = RNG.normal(size=(3, 3, 5, 5))  # 5×5 but not depthwise
    g = graph([helper.make_node("Conv", ["x", "w"], ["y"], kernel_shape=[5, 5], pads=[2, 2, 2, 2])],
              [init("w", w)], (1, 3, 6, 6))
    assert sr.split_depthwise_5x5(g) == 0 and ops(g) == ["Conv"]


def test_wide_matmul_is_computed_in_column_blocks():
    w, b = RNG.normal(size=(8, 2500)), RNG.normal(size=2500)
    g = graph([helper.make_node("MatMul", ["x", "w"], ["m"]), helper.make_node("Add", ["m", "b"], ["y"])],
              [init("w", w), init("b", b)], (1, 5, 8))
    x = RNG.normal(size=(1, 5, 8))
    expected = run(g, x)
    assert sr.split_wide_matmuls(g) == 1
    assert ops(g) == ["MatMul", "Add"] * 3 + ["Concat"]
    np.testing.assert_array_equal(run(g, x), expected)
