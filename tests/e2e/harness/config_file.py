"""The client's remembered settings, 配置.ini in its data folder: the bytes
the client writes for each choice, and writing a file for a test to start
from. The remembered account and password are kept RC4-enciphered with the
link key; the cipher here is written independently of the client's code."""
from pathlib import Path

LINK_KEY = b"qotu7mbnv-*h5yplkzrwoxc*^^&jmtbe8g^%Rivulo9786513n076"


def rc4(data: bytes) -> bytes:
    s = list(range(256))
    j = 0
    for i in range(256):
        j = (j + s[i] + LINK_KEY[i % len(LINK_KEY)]) % 256
        s[i], s[j] = s[j], s[i]
    out, a, b = bytearray(), 0, 0
    for byte in data:
        a = (a + 1) % 256
        b = (b + s[a]) % 256
        s[a], s[b] = s[b], s[a]
        out.append(byte ^ s[(s[a] + s[b]) % 256])
    return bytes(out)


def config_bytes(remember, auto, account=b"", password=b"") -> bytes:
    """The whole file as the client writes it (GBK, CR LF); account and password as stored."""
    return (f"[用户配置]\r\n记住密码={remember}\r\n自动登录={auto}\r\n记忆账户=".encode("gbk") + account +
            "\r\n记忆密码=".encode("gbk") + password + b"\r\n")


def config_path(client) -> Path:
    return client.data_dir / "墨澜客户端" / "配置" / "配置.ini"


def write_config(client, data: bytes):
    path = config_path(client)
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_bytes(data)
