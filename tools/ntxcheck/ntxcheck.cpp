// ntxcheck FILE.NTX [--collation EN|HR852|HR437|BYTES] [--records N | --table FILE.DBF] [--lenient]
//   The integrity walk: page bounds and offsets, every page reached once (no
//   cycles), leaves at one depth, the fill rules of a fresh build (--lenient
//   allows underfilled pages, as updates by other programs leave them), keys in
//   order under the collation (character keys; BYTES, the default, for the
//   others), equal keys by ascending record number, record numbers in range and
//   each once, and, with a record count, every record present. --table reads
//   the count from the table itself (opened shared and read-only).
//   Prints "OK ..." and exits 0, or prints the first fault and exits 1.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/base/error.h"
#include "platform/table/codepage.h"
#include "platform/table/workareas.h"
#include "tools/ntxcheck/ntx_file_bytes.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(
        stderr,
        "usage: ntxcheck FILE.NTX [--collation EN|HR852|HR437|BYTES] [--records N | --table FILE.DBF]"
        " [--lenient]\n");
    return 2;
  }
  std::string file = argv[1];
  plat::NtxCheckOptions o;
  try {
    for (int i = 2; i < argc; ++i) {
      std::string a = argv[i];
      if (a == "--lenient") {
        o.strictFill = false;
      } else if (a == "--collation" && i + 1 < argc) {
        std::string c = argv[++i];
        if (c != "BYTES" && c != "bytes") o.collation = plat::codePageFromName(c);
      } else if (a == "--records" && i + 1 < argc) {
        o.recordCount = static_cast<std::uint32_t>(std::strtoul(argv[++i], nullptr, 10));
      } else if (a == "--table" && i + 1 < argc) {
        plat::DBSELECTAREA("1");
        plat::DBUSEAREA(false, "", argv[++i], "", true, true, "");
        o.recordCount = plat::RECCOUNT();
        plat::DBCLOSEAREA();
      } else {
        std::fprintf(stderr, "ntxcheck: unknown argument %s\n", a.c_str());
        return 2;
      }
    }
    ntxtool::FileBytes bytes(file);
    plat::NtxCheckReport r = plat::ntxCheck(bytes, file, o);
    std::printf("OK %s: %llu keys, %llu pages, depth %d\n", file.c_str(),
                static_cast<unsigned long long>(r.keys), static_cast<unsigned long long>(r.pages), r.depth);
    return 0;
  } catch (const plat::RuntimeError& e) {
    std::printf("FAULT %s\n", e.what());
    return 1;
  }
}
