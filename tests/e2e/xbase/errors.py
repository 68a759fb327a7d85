"""The one error of the package: what was wrong, in which file, at which offset."""


class XbaseError(Exception):
    def __init__(self, message, path=None, offset=None):
        self.path = path
        self.offset = offset
        where = ""
        if path is not None:
            where = f"{path}"
            if offset is not None:
                where += f" @{offset}"
            where += ": "
        super().__init__(where + message)


def need(cond, message, path=None, offset=None):
    if not cond:
        raise XbaseError(message, path, offset)


def u16le(buf, off, path=None):
    need(0 <= off and off + 2 <= len(buf), "u16 read past the end", path, off)
    return buf[off] | (buf[off + 1] << 8)


def u32le(buf, off, path=None):
    need(0 <= off and off + 4 <= len(buf), "u32 read past the end", path, off)
    return buf[off] | (buf[off + 1] << 8) | (buf[off + 2] << 16) | (buf[off + 3] << 24)


def u32be(buf, off, path=None):
    need(0 <= off and off + 4 <= len(buf), "u32 read past the end", path, off)
    return (buf[off] << 24) | (buf[off + 1] << 16) | (buf[off + 2] << 8) | buf[off + 3]


def u16be(buf, off, path=None):
    need(0 <= off and off + 2 <= len(buf), "u16 read past the end", path, off)
    return (buf[off] << 8) | buf[off + 1]
