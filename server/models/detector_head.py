#!/usr/bin/env python3
"""Cuts the prepared detector's upsampling head out as a graph of its own:
every node from its first ConvTranspose (input: 24 channels at a quarter of
the detector's input size) to the probability map. These are the layers
whose index arithmetic in OpenCV 4.6 depends on the input size
(transposed_conv.py), and they cost a small part of the whole detector, so
molan_ppocr_detector_sizes can run them at every input size the engine makes.

usage: detector_head.py DET.onnx OUT.onnx
       detector_head.py --from-models OUT.onnx   (det.onnx of $MOLAN_OCR_MODELS, else
                                                  ~/.cache/molan/ocr-models, as the server)
"""
import os
import sys

import onnx
from onnx import TensorProto, helper


def head(model):
    start = next((n for n in model.graph.node if n.op_type == "ConvTranspose"), None)
    if start is None:
        raise ValueError("the detector has no ConvTranspose")
    channels = next(i.dims[0] for i in model.graph.initializer if i.name == start.input[1])
    nodes, reached = [], {start.input[0]}
    for node in model.graph.node:
        if any(i in reached for i in node.input):
            nodes.append(node)
            reached.update(node.output)
    needed = {i for n in nodes for i in n.input}
    # A declared example size, as OpenCV's importer needs one; any size runs.
    entry = helper.make_tensor_value_info(start.input[0], TensorProto.FLOAT, [1, channels, 80, 80])
    graph = helper.make_graph(nodes, "detector_head", [entry], list(model.graph.output),
                              [i for i in model.graph.initializer if i.name in needed])
    return helper.make_model(graph, opset_imports=model.opset_import, ir_version=model.ir_version), channels


def main(argv):
    if len(argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    source = argv[1]
    if source == "--from-models":
        folder = os.environ.get("MOLAN_OCR_MODELS") or os.path.expanduser("~/.cache/molan/ocr-models")
        source = os.path.join(folder, "det.onnx")
    model, channels = head(onnx.load(source))
    onnx.save(model, argv[2])
    print(f"{argv[2]}: {len(model.graph.node)} nodes from {channels} channels at a quarter of the input size")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
