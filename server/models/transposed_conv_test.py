"""transposed_conv.py on small graphs: the rewritten detector tail gives, as
the memory of its [h, kh, w, kw] output, the map the ConvTranspose computed,
checked against a numpy reference of the operators; graphs it must not touch
stay as they are."""
import numpy as np
import pytest
from onnx import TensorProto, helper, numpy_helper

import detector_head
import transposed_conv as tc

RNG = np.random.default_rng(7)


def conv_transpose(x, w, stride):
    """Reference ConvTranspose, group 1, no padding: every input pixel adds its kernel-sized block."""
    n, c, h, wd = x.shape
    _, o, kh, kw = w.shape
    out = np.zeros((n, o, (h - 1) * stride[0] + kh, (wd - 1) * stride[1] + kw))
    for y in range(h):
        for xx in range(wd):
            out[:, :, y * stride[0]:y * stride[0] + kh, xx * stride[1]:xx * stride[1] + kw] += np.einsum(
                "nc,cokl->nokl", x[:, :, y, xx], w)
    return out


def reshape(x, shape):
    """ONNX Reshape: 0 copies the input's dimension at that place, -1 takes the rest."""
    target = [x.shape[i] if d == 0 else d for i, d in enumerate(shape)]
    return x.reshape(target)


def run(graph, x):
    env = {i.name: numpy_helper.to_array(i).astype(np.float64) for i in graph.initializer}
    env[graph.input[0].name] = x
    for node in graph.node:
        a = {t.name: helper.get_attribute_value(t) for t in node.attribute}
        ins = [env[i] for i in node.input]
        op = node.op_type
        if op == "ConvTranspose":
            y = conv_transpose(ins[0], ins[1], a["strides"])
        elif op == "Conv":
            assert a["kernel_shape"] == [1, 1]
            y = np.einsum("nchw,oc->nohw", ins[0], ins[1][:, :, 0, 0]) + ins[2].reshape(1, -1, 1, 1)
        elif op == "Add":
            y = ins[0] + ins[1]
        elif op == "Sigmoid":
            y = 1 / (1 + np.exp(-ins[0]))
        elif op == "Relu":
            y = np.maximum(ins[0], 0)
        elif op == "Reshape":
            y = reshape(ins[0], [int(d) for d in ins[1]])
        elif op == "Transpose":
            y = ins[0].transpose(a["perm"])
        else:
            raise AssertionError(f"no reference for {op}")
        env[node.output[0]] = y
    return env[graph.output[0].name]


def tail(kernel=(2, 2), stride=(2, 2), pads=(0, 0, 0, 0), out_channels=1, after=("Add", "Sigmoid")):
    """Relu → ConvTranspose(24 → out_channels) → the nodes in `after` → graph output."""
    w = RNG.normal(size=(24, out_channels) + tuple(kernel)).astype(np.float32)
    inits = [numpy_helper.from_array(w, "w"), numpy_helper.from_array(np.full((1, 1, 1, 1), 0.3, np.float32), "b")]
    nodes = [helper.make_node("Relu", ["x"], ["r"]),
             helper.make_node("ConvTranspose", ["r", "w"], ["t0"], kernel_shape=list(kernel), strides=list(stride),
                              pads=list(pads), dilations=[1, 1], group=1)]
    for i, op in enumerate(after):
        inputs = [f"t{i}", "b"] if op == "Add" else [f"t{i}"]
        nodes.append(helper.make_node(op, inputs, [f"t{i + 1}"]))
    graph = helper.make_graph(nodes, "g", [helper.make_tensor_value_info("x", TensorProto.FLOAT, [1, 24, 5, 7])],
                              [helper.make_tensor_value_info(f"t{len(after)}", TensorProto.FLOAT, [1, out_channels, 10, 14])],
                              inits)
    return graph


@pytest.mark.parametrize("after", [("Add", "Sigmoid"), ("Sigmoid",), ()])
@pytest.mark.parametrize("kernel", [(2, 2), (3, 2)])
def test_one_channel_tail_becomes_conv_and_interleaving(after, kernel):
    graph = tail(kernel=kernel, stride=kernel, after=after)
    x = RNG.normal(size=(1, 24, 5, 7))
    want = run(graph, x)
    assert tc.interleave_transposed_convs(graph) == 1
    ops = [n.op_type for n in graph.node]
    assert "ConvTranspose" not in ops and ops[-2:] == ["Reshape", "Transpose"]
    got = run(graph, x)
    assert got.shape == (5, kernel[0], 7, kernel[1])
    # The output's memory, read as the H × W map, is the transposed convolution's map.
    np.testing.assert_allclose(got.reshape(want.shape), want, rtol=1e-12, atol=1e-12)
    dims = graph.output[0].type.tensor_type.shape.dim
    assert [d.dim_value for d in dims][1::2] == list(kernel)


@pytest.mark.parametrize("case", [
    dict(kernel=(2, 2), stride=(1, 1)),      # blocks overlap
    dict(pads=(1, 1, 1, 1)),                 # padded
    dict(out_channels=2),                    # the interleaving is not the output's memory
    dict(after=("Add", "Sigmoid", "Add")),   # an Add after the activation is not a bias
])
def test_other_transposed_convs_stay(case):
    graph = tail(**case)
    before = [n.op_type for n in graph.node]
    assert tc.interleave_transposed_convs(graph) == 0
    assert [n.op_type for n in graph.node] == before


def test_only_a_path_to_the_output_is_rewritten():
    graph = tail()
    # A second user of the ConvTranspose's output: its layout must stay NCHW.
    graph.node.append(helper.make_node("Relu", ["t0"], ["other"]))
    graph.output.append(helper.make_tensor_value_info("other", TensorProto.FLOAT, None))
    assert tc.interleave_transposed_convs(graph) == 0


def test_detector_head_cuts_from_the_first_transposed_conv():
    graph = tail(after=("Add", "Sigmoid"))
    model = helper.make_model(graph)
    head, channels = detector_head.head(model)
    assert channels == 24
    assert [n.op_type for n in head.graph.node] == ["ConvTranspose", "Add", "Sigmoid"]
    assert head.graph.input[0].name == "r"
