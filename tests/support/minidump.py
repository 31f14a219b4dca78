"""Reads the parts of a minidump file (the format Windows writes, also written by the Linux
program) that the tests check: the stream directory, the exception, the threads with their
stack memory and contexts, the modules with their build ids, the memory-info list, the
misc-info stream and text streams."""
import struct

SIGNATURE = 0x504D444D  # "MDMP"

THREAD_LIST = 3
MODULE_LIST = 4
MEMORY_LIST = 5
EXCEPTION = 6
SYSTEM_INFO = 7
MISC_INFO = 15
MEMORY_INFO_LIST = 16
LINUX_MAPS = 0x47670009
LAUNCHER_USER_STREAM = 0x10001
CV_ELF_BUILD_ID = 0x4270454C


class Minidump:
    def __init__(self, path):
        with open(path, "rb") as dump:
            self.data = dump.read()
        signature, version, count, directory = struct.unpack_from("<IIII", self.data, 0)
        if signature != SIGNATURE:
            raise ValueError("%s is not a minidump (signature %#x)" % (path, signature))
        self.version = version
        self.streams = []  # (type, size, rva) in directory order
        for index in range(count):
            self.streams.append(struct.unpack_from("<III", self.data, directory + 12 * index))

    def stream(self, kind):
        """(size, rva) of the first stream of that type, or None."""
        for stream_type, size, rva in self.streams:
            if stream_type == kind:
                return size, rva
        return None

    def stream_types(self):
        return [stream_type for stream_type, _, _ in self.streams]

    def text(self, kind):
        found = self.stream(kind)
        if found is None:
            return None
        size, rva = found
        return self.data[rva:rva + size].decode("utf-8", "replace")

    def string(self, rva):
        (length,) = struct.unpack_from("<I", self.data, rva)
        return self.data[rva + 4:rva + 4 + length].decode("utf-16-le")

    def exception(self):
        """{"thread", "code", "flags", "address", "context_size"} of the exception stream."""
        found = self.stream(EXCEPTION)
        if found is None:
            return None
        _, rva = found
        thread, _ = struct.unpack_from("<II", self.data, rva)
        code, flags, _record, address = struct.unpack_from("<IIQQ", self.data, rva + 8)
        context_size, _context_rva = struct.unpack_from("<II", self.data, rva + 8 + 152)
        return {"thread": thread, "code": code, "flags": flags, "address": address, "context_size": context_size}

    def threads(self):
        """[{"id", "stack_start", "stack_size", "context_size"}] of the thread list."""
        found = self.stream(THREAD_LIST)
        if found is None:
            return []
        _, rva = found
        (count,) = struct.unpack_from("<I", self.data, rva)
        threads = []
        for index in range(count):
            fields = struct.unpack_from("<IIIIQQIIII", self.data, rva + 4 + 48 * index)
            threads.append({"id": fields[0], "stack_start": fields[5], "stack_size": fields[6],
                            "stack_rva": fields[7], "context_size": fields[8], "context_rva": fields[9]})
        return threads

    def modules(self):
        """[{"base", "size", "name", "build_id"}] of the module list (build_id as hex, or None)."""
        found = self.stream(MODULE_LIST)
        if found is None:
            return []
        _, rva = found
        (count,) = struct.unpack_from("<I", self.data, rva)
        modules = []
        for index in range(count):
            at = rva + 4 + 108 * index
            base, size, _checksum, _stamp, name_rva = struct.unpack_from("<QIIII", self.data, at)
            cv_size, cv_rva = struct.unpack_from("<II", self.data, at + 24 + 52)
            build_id = None
            if cv_size >= 4 and struct.unpack_from("<I", self.data, cv_rva)[0] == CV_ELF_BUILD_ID:
                build_id = self.data[cv_rva + 4:cv_rva + cv_size].hex()
            modules.append({"base": base, "size": size, "name": self.string(name_rva), "build_id": build_id})
        return modules

    def memory_info(self):
        """[{"base", "allocation_base", "size", "state", "protect", "type"}] of the memory-info list."""
        found = self.stream(MEMORY_INFO_LIST)
        if found is None:
            return []
        _, rva = found
        header_size, entry_size, count = struct.unpack_from("<IIQ", self.data, rva)
        regions = []
        for index in range(count):
            base, allocation_base, _allocation_protect, _, size, state, protect, kind, _ = struct.unpack_from(
                "<QQIIQIIII", self.data, rva + header_size + entry_size * index)
            regions.append({"base": base, "allocation_base": allocation_base, "size": size, "state": state,
                            "protect": protect, "type": kind})
        return regions

    def misc_info(self):
        """{"flags", "pid", "create_time", "user_time", "kernel_time"} of the misc-info stream."""
        found = self.stream(MISC_INFO)
        if found is None:
            return None
        _, rva = found
        _size, flags, pid, create, user, kernel = struct.unpack_from("<IIIIII", self.data, rva)
        return {"flags": flags, "pid": pid, "create_time": create, "user_time": user, "kernel_time": kernel}
