#!/usr/bin/env python3
"""Writes the fuzz targets' seed corpora (fuzz/corpus/<target>/) and
dictionaries (fuzz/dict/) from the frames the unit and protocol tests use.
Run it again after changing a frame here; the outputs are kept in git.
The pictures of picture_header_fuzz are kept as they are (made with
ImageMagick: `convert -size 6x4 xc:white -fill black -draw "point 1,1" seed.png`)."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
SEP = "<||||>"
KEY = b"qotu7mbnv-*h5yplkzrwoxc*^^&jmtbe8g^%Rivulo9786513n076"


def gbk(text):
    return text.encode("gb18030") if isinstance(text, str) else text


def cipher(data):
    """The link cipher: RC4 under the fixed key, fresh per frame."""
    s = list(range(256))
    j = 0
    for i in range(256):
        j = (j + s[i] + KEY[i % len(KEY)]) & 0xFF
        s[i], s[j] = s[j], s[i]
    a = b = 0
    out = bytearray()
    for c in data:
        a = (a + 1) & 0xFF
        b = (b + s[a]) & 0xFF
        s[a], s[b] = s[b], s[a]
        out.append(c ^ s[(s[a] + s[b]) & 0xFF])
    return bytes(out)


def pack(body):
    return struct.pack("<I", len(body)) + body


def frame(*fields):
    return gbk("青柯" + SEP + "墨澜" + SEP) + b"".join(gbk(f) + gbk(SEP) for f in fields)


def write(target, name, data):
    folder = os.path.join(HERE, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def picture(name):
    with open(os.path.join(HERE, "corpus", "picture_header_fuzz", name), "rb") as f:
        return f.read()


def payload(data):
    """The client's picture field: base64, then form percent-encoding."""
    import base64
    out = bytearray()
    for c in base64.b64encode(data):
        ch = chr(c)
        out += ch.encode() if ch.isalnum() or ch in "-._" else b"%%%02x" % c
    return bytes(out)


MACHINE = "0123456789ABCDEF0123456789ABCDEF"
KINDS = ["通用文字识别_标准", "通用文字识别_标准含位置", "通用文字识别_高精度", "通用文字识别_高精度含位置"]
FUNCTIONS = ["表格文字识别_高精度", "二维码识别_标准", "数字识别_标准", "手写文字识别_高精度"]
REQUESTS = {
    "login": frame("登录", "fuzzuser1", "fuzzpass1", MACHINE),
    "login_wrong": frame("登录", "fuzzuser1", "wrongpass", MACHINE),
    "announcement": frame("取公告"),
    "version": frame("取推送版本号"),
    "download": frame("取新版本客户端"),
    "register": frame("注册账号", "newuser12", "newpass12", "问题", "答案", MACHINE),
    "security": frame("安全验证", "fuzzuser1", "question", "answer"),
    "new_password": frame("设置新密码", "fuzzuser1", "newpass99"),
    "feedback": frame("反馈留言", "识别很准确\r\n谢谢<||||>再见"),
    "recognize_png": frame(KINDS[0], payload(picture("seed.png"))),
    "recognize_bmp": frame(KINDS[3], payload(picture("seed.bmp"))),
    "recognize_text": frame(KINDS[1], payload(b"GIF89a\x06\x00\x04\x00" + b'say "hi" \\ }]\n<||||>og_id\n')),
    "recognize_bad": frame(KINDS[2], "%zz%2B%2F"),
    "table_png": frame(FUNCTIONS[0], payload(picture("seed.png"))),
    "code_bmp": frame(FUNCTIONS[1], payload(picture("seed.bmp"))),
    "digits_gif": frame(FUNCTIONS[2], payload(picture("seed.gif"))),
    "handwriting_text": frame(FUNCTIONS[3], payload(b"GIF89a\x06\x00\x04\x00" + b'1,299.00 "}<||||>\n')),
    "unknown": frame("取余额"),
}

# The account replies whose readers give a status only, with their statuses
# in the order the readers test them.
ACCOUNT_REPLIES = [
    ("register_reply_fuzz", "注册账号返回",
     ["服务器网络繁忙", "账号已被使用", "信息不匹配", "暂停注册", "注册数量超出限制", "账号注册失败", "账号注册成功"]),
    ("security_check_reply_fuzz", "安全验证返回",
     ["服务器网络繁忙", "账号不存在", "安全问题错误", "安全答案错误", "账号安全问答验证通过"]),
    ("new_password_reply_fuzz", "设置新密码返回", ["服务器网络繁忙", "账号不存在", "设置新密码失败", "设置新密码成功"]),
]

JSON = [
    '{"words_result":[{"words":"ab"},{"words":"cd"}],"log_id":1234,"words_result_num":2,'
    '"paragraphs_result":[{"words_result_idx":[0,1]}],"language":3}',
    '{"words_result":[{"words":"ab","location":{"top":10,"left":20,"width":30,"height":40}},'
    '{"words":"cd","location":{"top":-5,"left":7,"width":x,"height":9}}],"log_id":5,'
    '"paragraphs_result":[{"words_result_idx":[1,0]}],"language":3}',
    '{"words_result": [{"words": "ab"}, {"words": "墨澜"}], "words_result_num": 2, '
    '"paragraphs_result": [{"words_result_idx": [1]}, {"words_result_idx": [0]}]}',
    '{"words_result": [{"location": {"top": 10, "left": 20, "width": 30, "height": 40}, "words": "ab"}, '
    '{"location": {"top": 1, "left": 2, "width": 3, "height": 4}, "words": "cd"}], '
    '"paragraphs_result": [{"words_result_idx": [0]}, {"words_result_idx": [1, 0]}]}',
]

# The recognition functions' replies, in the order of FUNCTIONS.
FUNCTION_JSON = [
    '{"words_result": [{"words": "a b"}, {"words": "c"}], "words_result_num": 2, "log_id": 7, '
    '"tables_result": [{"rows": 2, "cols": 2, "location": {"top": 1, "left": 2, "width": 30, "height": 40}, '
    '"cells": [{"row": 0, "col": 0, "row_span": 1, "col_span": 1, "words": "a", "location": {"top": 1, "left": 2, '
    '"width": 15, "height": 20}}, {"row": 0, "col": 1, "row_span": 2, "col_span": 1, "words": "b", "location": '
    '{"top": 1, "left": 17, "width": 15, "height": 40}}, {"row": 1, "col": 0, "row_span": 1, "col_span": 1, '
    '"words": "", "location": {"top": 21, "left": 2, "width": 15, "height": 20}}]}], "tables_result_num": 1, '
    '"paragraphs_result": [{"words_result_idx": [0]}, {"words_result_idx": [1]}]}',
    '{"words_result":[{"words":"https://molan.example.com/"}],"log_id":8,"words_result_num":1,'
    '"paragraphs_result":[{"words_result_idx":[0]}],"language":-1,"paragraphs_result_num":1,'
    '"codes_result":[{"type":"QR_CODE","text":"https://molan.example.com/","location":{"top":4,"left":4,"width":90,'
    '"height":90}}],"codes_result_num":1}',
    '{"words_result":[{"words":"1,299.00"},{"words":"2024-06-30"}],"log_id":9,"words_result_num":2,'
    '"paragraphs_result":[{"words_result_idx":[0]},{"words_result_idx":[1]}],"language":-1,"paragraphs_result_num":2}',
    '{"words_result": [{"words": "今天天气很好"}], "words_result_num": 1, "log_id": 10, '
    '"paragraphs_result": [{"words_result_idx": [0]}]}',
]


def seeds():
    # Pack decoder: the data is split seeds, the stream, then (read from the
    # end) the count of split seeds and the limit choice.
    stream = b"".join(pack(cipher(REQUESTS[k])) for k in ("login", "announcement", "recognize_png"))
    write("pack_decoder_fuzz", "three_packs", b"\x01\x07\x3f" + stream + b"\x03\x00")
    write("pack_decoder_fuzz", "whole", stream + b"\x00\x00")
    write("pack_decoder_fuzz", "flag_set", b"\x05" + pack(b"abc")[:3] + b"\x40" + b"abc" + b"\x01\x00")
    write("pack_decoder_fuzz", "too_long", b"\xff\xff\x3f\x00xyz" + b"\x00\x00")
    write("pack_decoder_fuzz", "zero_length", pack(b"ab") + b"\x00\x00\x00\x00" + b"\x00\x00")
    write("pack_decoder_fuzz", "truncated", pack(b"abcdef")[:7] + b"\x00\x00")

    replies = {
        "login_passed": frame("登录返回", "账号密码正确", "fuzzuser1", "20"),
        "login_wrong": frame("登录返回", "密码错误"),
        "login_busy": frame("登录返回", "服务器网络繁忙"),
        "notice": frame("取公告返回", "开始发送公告文件", "今晚22点维护\r\n请提前保存"),
        "feedback": frame("反馈留言返回", "反馈留言已成功提交"),
        "version": frame("取推送版本号返回", "客户端最新版本：1.0.0.2", "否"),
        "busy": frame("通用文字识别_标准返回", "服务器网络繁忙"),
        "exception": frame("通用文字识别_高精度返回", "服务器异常：请先登录"),
    }
    for i, kind in enumerate(KINDS):
        replies["recognition_%d" % i] = frame(kind + "返回", JSON[i])
    for i, function in enumerate(FUNCTIONS):
        replies["function_%d" % i] = frame(function + "返回", FUNCTION_JSON[i])
    for name, data in replies.items():
        write("reply_dispatch_fuzz", name, data)
        write("fields_fuzz", name, b"\xe8\xbf\x94\\n<||||>\\n" + data + b"\x00" + struct.pack("<q", 3))
    for i, kind in enumerate(KINDS):
        prefix = frame(kind + "返回")
        for name in ("recognition_%d" % i, "busy", "exception"):
            data = replies[name]
            body = data[len(prefix):] if data.startswith(prefix) else data
            write("recognition_reply_fuzz", "%s_kind%d" % (name, i), bytes([i if data.startswith(prefix) else 0x80 | i]) + body)
    for i, function in enumerate(FUNCTIONS):
        prefix = frame(function + "返回")
        write("recognition_reply_fuzz", "function_%d" % i, bytes([0x04 | i]) + replies["function_%d" % i][len(prefix):])
        write("recognition_reply_fuzz", "function_%d_busy" % i, bytes([0x04 | i]) + gbk("服务器网络繁忙" + SEP))
    for target, reply_name, names in (("login_reply_fuzz", "登录返回", ("login_passed", "login_wrong", "login_busy")),
                                      ("notice_reply_fuzz", "取公告返回", ("notice",)),
                                      ("feedback_reply_fuzz", "反馈留言返回", ("feedback",))):
        prefix = frame(reply_name)
        for name in names:
            write(target, name, b"\x00" + replies[name][len(prefix):])
        write(target, "other", b"\x80" + replies["version"])

    # The account replies read as a status alone: the frames of their unit
    # tests after the reply prefix (first byte 0x00), each status followed by
    # a longer tail (0x40 | index: the target puts the status back), and
    # another reply's whole frame (0x80).
    for target, reply_name, statuses in ACCOUNT_REPLIES:
        prefix = frame(reply_name)
        for i, status in enumerate(statuses):
            write(target, "status_%d" % i, b"\x00" + frame(reply_name, status)[len(prefix):])
            write(target, "status_%d_tail" % i, bytes([0x40 | i]) + gbk("更多" + SEP))
        write(target, "unlisted", b"\x00" + gbk("账号已冻结" + SEP))
        write(target, "no_separator", b"\x00" + gbk(statuses[-1]))
        write(target, "field_before", b"\x00" + gbk("x" + SEP + statuses[-1] + SEP))
        write(target, "other_reply", b"\x80" + frame("登录返回", statuses[-1]))

    # The update check: the version reply, and a whole download (preparation,
    # two chunks, end) split at the frame break, as the server sends them.
    vprefix = frame("取推送版本号返回")
    for name, text in (("not_forced", "1.0.0.2"), ("forced", "2.0.0.0")):
        reply = frame("取推送版本号返回", "客户端最新版本：" + text, "是否强制更新：" + ("是" if name == "forced" else "否"))
        write("version_reply_fuzz", name, b"\x00" + reply[len(vprefix):] + b"1.0\\n" + b"\x80\x3f\x00\x10")
    dprefix = frame("取新版本客户端返回")
    content = b"MZ" + bytes(range(256)) * 4
    name, size = gbk("墨澜2.exe"), struct.pack("<I", len(content))
    replies = [frame("取新版本客户端返回", "传文件准备", gbk("文件名：") + name, gbk("文件大小：") + size,
                     gbk("发送的块大小：") + struct.pack("<I", 600))]
    for at in range(0, len(content), 600):
        replies.append(frame("取新版本客户端返回", "正在传文件", gbk("文件大小：") + size, gbk("文件名：") + name) +
                       content[at:at + 600])
    replies.append(frame("取新版本客户端返回", "传文件结束", gbk("文件名：") + name, gbk("文件大小：") + size))
    write("download_reply_fuzz", "whole_download", b"\x00\xff\x00\xff".join(r[len(dprefix):] for r in replies))
    write("download_reply_fuzz", "busy", frame("取新版本客户端返回", "服务器网络繁忙")[len(dprefix):])
    write("download_reply_fuzz", "bad_name", replies[0][len(dprefix):].replace(name, b"..\\CON.exe"))

    # Settings: the value (ended by "\\n"), the content, then (from the end)
    # the key and the section index.
    ini = gbk("[设置]\r\n记忆账户=abc\r\n自动登录=1\r\n\r\n[Main]\r\nKey = \"  x \"\r\n")
    write("ini_fuzz", "replace", gbk("新值") + b"\\n" + ini + b"\x00\x00")
    write("ini_fuzz", "add_key", b"  blank  \\n" + ini + b"\x02\x00")
    write("ini_fuzz", "new_section", b"'q'\\n" + ini[:-2] + b"\x01\x03")
    write("ini_fuzz", "no_line_end", b"v\\n[Main]\nkey=1" + b"\x04\x01")

    for name, text in (("ascii", b"demo1234"), ("gbk", gbk("墨澜用户")), ("escaped_form", b"9" + b"00" * 3),
                       ("raw_needs_escape", bytes(range(1, 40)))):
        write("remembered_text_fuzz", name, text)

    for name, data in REQUESTS.items():
        write("server_request_fuzz", name, data)
    for name in ("seed.png", "seed.bmp", "seed.gif"):
        write("payload_decode_fuzz", name, payload(picture(name)))
    write("payload_decode_fuzz", "bad_percent", b"%zzAAAA")
    write("payload_decode_fuzz", "bad_padding", b"QQ%3D%3D%3D")

    brk = b"\x00\xff\x00\xff"
    sessions = {
        "login_then_all": ["login", "recognize_png", "recognize_text", "announcement", "version", "feedback"],
        "not_logged_in": ["recognize_bmp", "feedback", "unknown", "login_wrong"],
        "account_flow": ["security", "new_password", "register", "login"],
        "bad_payload": ["login", "recognize_bad", "download"],
        "functions": ["login", "table_png", "code_bmp", "digits_gif", "handwriting_text"],
    }
    for name, keys in sessions.items():
        write("frame_handler_fuzz", name, brk.join(REQUESTS[k] for k in keys))


def dictionaries():
    words = set()
    for text in ["青柯", "墨澜", SEP, "返回", "服务器网络繁忙", "服务器异常", "余额不足", "账号不存在", "密码错误",
                 "账号已被登录", "账号密码正确", "开始发送公告文件", "反馈留言已成功提交", "客户端最新版本：", "是", "否",
                 "正在传文件", "传文件准备", "传文件结束", "文件名：", "文件大小：", "暂停注册", "信息不匹配",
                 "账号已被使用", "注册数量超出限制", "账号注册成功", "账号注册失败", "安全问题错误", "安全答案错误",
                 "账号安全问答验证通过", "设置新密码成功", "设置新密码失败", "#引号", "发送的块大小：",
                 "是否强制更新：", ".exe", ".EXE", "CON", "NUL", "COM1", "LPT1"]:
        words.add(gbk(text))
    for cmd in ["取推送版本号", "取新版本客户端", "注册账号", "登录", "安全验证", "设置新密码", "取公告", "反馈留言"] + KINDS + FUNCTIONS:
        words.add(gbk(cmd))
        words.add(gbk(cmd + "返回"))
        words.add(frame(cmd))
    for m in ['"words_result":[', '"words_result": [', 'og_id', '{"words":"', '{"words": "', '"}],"l', '"}],',
              '"},{"words":"', '"}, {"words": "', '","location', '"top":', '"left":', '"width":', '"height":',
              '"top": ', '"left": ', '"width": ', '"height": ', '"paragraphs_result":[', '"paragraphs_result": [',
              '],"language', ']}<||||>', '}, {', '},{', '{"location": {', '], "paragr', 'aphs_result"',
              '"words_result_idx":[', '"tables_result": [', '"cells": [', '"row_span": ', '"col_span": ',
              '"codes_result":[', '"type":"', '"text":"', '\\u', '\\"', '"', '[', ']', ',', '-', '99999999999']:
        words.add(m.encode())
    write_dict("protocol.dict", sorted(words))
    # Each account reply's markers: its prefix, its statuses alone and closed
    # by the separator, the separator, and the near misses the readers refuse.
    for target, reply_name, statuses in ACCOUNT_REPLIES:
        marks = [frame(reply_name), gbk(reply_name), gbk(SEP), gbk("登录返回"), frame("登录返回"), gbk("账号已冻结")]
        for status in statuses:
            marks += [gbk(status), gbk(status + SEP)]
        write_dict(target + ".dict", sorted(set(marks)))
    write_dict("ini_fuzz.dict", [gbk(w) for w in ["[设置]", "[Main]", "[账户]", "记忆账户", "记忆密码", "自动登录",
                                                  "=", "\r\n", "\n", "\r", '"', "'", " ", "\t", "[", "]", "Key", "key"]])
    write_dict("picture_header_fuzz.dict", [
        b"BM", b"\x89PNG\r\n\x1a\n", b"IHDR", b"IDAT", b"IEND", b"GIF87a", b"GIF89a", b"\x21\xf9\x04", b"\x2c",
        b"\x3b", b"\xff\xd8\xff", b"\xff\xc0", b"\xff\xc2", b"\xff\xda", b"\xff\xd9", b"\xff\xe0", b"II*\x00",
        b"MM\x00*", b"\x00\x01\x00\x00", b"RIFF", b"WEBP", b"VP8 ", b"VP8L", b"VP8X", b"\x9d\x01\x2a", b"\x2f",
        b"\xff\xff\xff\x7f", b"\x00\x00\x01\x00", b"\x28\x00\x00\x00", b"\x0c\x00\x00\x00"])
    write_dict("payload_decode_fuzz.dict", [b"%2B", b"%2F", b"%3D", b"%3d", b"%2b", b"==", b"=", b"%", b"+", b"AAAA"])


def write_dict(name, words):
    os.makedirs(os.path.join(HERE, "dict"), exist_ok=True)
    with open(os.path.join(HERE, "dict", name), "w") as f:
        for w in words:
            f.write('"' + "".join(chr(c) if 0x20 <= c < 0x7F and c not in (0x22, 0x5C) else "\\x%02X" % c for c in w) + '"\n')


if __name__ == "__main__":
    seeds()
    dictionaries()
