"""prepare_models.py on small graphs built here: the two rewrites OpenCV's
importer needs, and the refusal when a target shape cannot be made constant."""
import numpy as np
import onnx
import pytest
from onnx import TensorProto, helper, numpy_helper

import prepare_models as pm


def const(name, values, dtype=np.int64):
    return helper.make_node("Constant", [], [name], value=numpy_helper.from_array(np.array(values, dtype=dtype)))


def model(nodes, out_name, in_shape=("N", 4, 6, "W"), opset=11):
    x = helper.make_tensor_value_info("x", TensorProto.FLOAT, list(in_shape))
    y = helper.make_tensor_value_info(out_name, TensorProto.FLOAT, None)
    graph = helper.make_graph(nodes, "g", [x], [y])
    return helper.make_model(graph, opset_imports=[helper.make_opsetid("", opset)])


def test_clip_bounds_become_attributes():
    m = model([const("lo", 0.0, np.float32), const("hi", 6.0, np.float32),
               helper.make_node("Clip", ["x", "lo", "hi"], ["y"])], "y")
    clips, reshapes = pm.rewrite(m)
    assert (clips, reshapes) == (1, 0)
    clip = [n for n in m.graph.node if n.op_type == "Clip"][0]
    assert list(clip.input) == ["x"]
    assert {a.name: a.f for a in clip.attribute} == {"min": 0.0, "max": 6.0}


def test_computed_reshape_target_becomes_constant():
    # y = reshape(x, [N, C, -1]) with [N, C] taken from x's shape at run time
    # (the pattern of the recogniser's flatten), the rest through Cast/Concat.
    m = model([helper.make_node("Shape", ["x"], ["s"]),
               helper.make_node("Cast", ["s"], ["s32"], to=TensorProto.INT32),
               helper.make_node("Slice", ["s32", "st", "en", "ax"], ["nc"]),
               const("st", [0]), const("en", [2]), const("ax", [0]),
               helper.make_node("Cast", ["nc"], ["nc64"], to=TensorProto.INT64),
               const("rest", [-1]),
               helper.make_node("Concat", ["nc64", "rest"], ["target"], axis=0),
               helper.make_node("Reshape", ["x", "target"], ["y"])], "y")
    # Constants first, as the graph must be topologically sorted.
    nodes = sorted(m.graph.node, key=lambda n: n.op_type != "Constant")
    del m.graph.node[:]
    m.graph.node.extend(nodes)
    assert pm.rewrite(m) == (0, 1)
    reshape = [n for n in m.graph.node if n.op_type == "Reshape"][0]
    target = {i.name: numpy_helper.to_array(i) for i in m.graph.initializer}[reshape.input[1]]
    assert target.tolist() == [1, 4, -1]
    assert [n.op_type for n in m.graph.node] == ["Reshape"]
    # OpenCV's importer needs the input's size: batch 1, an example width.
    assert [d.dim_value for d in m.graph.input[0].type.tensor_type.shape.dim] == [1, 4, 6, 320]


def test_reshape_with_two_size_dependent_dimensions_is_refused():
    # target = [W, W, -1]: two entries follow the input width, so no single
    # constant with one -1 can stand for it.
    m = model([helper.make_node("Shape", ["x"], ["s"]),
               const("i3", [3]),
               helper.make_node("Gather", ["s", "i3"], ["w"], axis=0),
               helper.make_node("Concat", ["w", "w", "one"], ["target"], axis=0),
               const("one", [-1]),
               helper.make_node("Reshape", ["x", "target"], ["y"])], "y")
    nodes = sorted(m.graph.node, key=lambda n: n.op_type != "Constant")
    del m.graph.node[:]
    m.graph.node.extend(nodes)
    with pytest.raises(pm.RewriteError):
        pm.rewrite(m)


def test_main_writes_a_loadable_model(tmp_path):
    m = model([const("lo", -1.0, np.float32), const("hi", 1.0, np.float32),
               helper.make_node("Clip", ["x", "lo", "hi"], ["y"])], "y")
    onnx.save(m, tmp_path / "in.onnx")
    assert pm.main(["prepare_models.py", str(tmp_path / "in.onnx"), str(tmp_path / "out.onnx")]) == 0
    out = onnx.load(tmp_path / "out.onnx")
    assert [a.name for a in out.graph.node[-1].attribute] == ["min", "max"]
    assert pm.main(["prepare_models.py", str(tmp_path / "missing.onnx"), str(tmp_path / "o.onnx")]) != 0
