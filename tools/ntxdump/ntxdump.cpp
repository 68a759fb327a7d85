// ntxdump FILE.NTX [--keys] [--pages N]
//   Prints the header's fields, then every page of the tree (pre-order) with its
//   items: slot offset, left child, record number and key. --keys prints the
//   entries in key order instead, one "recno<TAB>key" per line. --pages N stops
//   after N pages. Exit code 0, or 1 with the error when the file is refused.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/base/error.h"
#include "tools/ntxcheck/ntx_file_bytes.h"

namespace {

void printHeader(const plat::NtxHeader& h, std::uint64_t size) {
  std::printf("file size      %llu (%llu pages)\n", static_cast<unsigned long long>(size),
              static_cast<unsigned long long>(size / plat::kNtxPageSize));
  std::printf("signature      %u\n", h.signature);
  std::printf("version        %u\n", h.version);
  std::printf("root           %u\n", h.root);
  std::printf("free list      %u\n", h.freeList);
  std::printf("item size      %u\n", h.itemSize);
  std::printf("key size       %u\n", h.keySize);
  std::printf("key decimals   %u\n", h.keyDecimals);
  std::printf("max items      %u\n", h.maxItems);
  std::printf("half page      %u\n", h.halfPage);
  std::printf("expression     \"%s\"\n", h.expression.c_str());
  std::printf("unique         %u\n", h.unique ? 1u : 0u);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: ntxdump FILE.NTX [--keys] [--pages N]\n");
    return 2;
  }
  std::string file = argv[1];
  bool keysOnly = false;
  long maxPages = -1;
  for (int i = 2; i < argc; ++i) {
    if (std::strcmp(argv[i], "--keys") == 0)
      keysOnly = true;
    else if (std::strcmp(argv[i], "--pages") == 0 && i + 1 < argc)
      maxPages = std::atol(argv[++i]);
  }
  try {
    ntxtool::FileBytes bytes(file);
    plat::NtxHeader h = plat::ntxReadHeader(bytes, file);
    if (keysOnly) {
      plat::ntxWalk(bytes, h, file, [&](const plat::NtxVisit& v) {
        std::printf("%u\t%s\n", v.recNo, ntxtool::printableKey(v.key, h.keySize).c_str());
      });
      return 0;
    }
    printHeader(h, bytes.size());
    long pages = 0;
    struct Stop {};
    try {
      plat::ntxWalkPages(bytes, h, file, [&](const plat::NtxPageVisit& p) {
        if (maxPages >= 0 && pages >= maxPages) throw Stop{};
        ++pages;
        const plat::NtxPageView& v = *p.view;
        std::printf("\npage %llu  depth %d  keys %d\n", static_cast<unsigned long long>(p.offset), p.depth,
                    v.count());
        for (int i = 0; i < v.count(); ++i)
          std::printf("  [%3d] slot %4zu  child %8u  rec %8u  key %s\n", i, v.slot(i), v.child(i), v.recNo(i),
                      ntxtool::printableKey(v.key(i), h.keySize).c_str());
        std::printf("  [end] slot %4zu  child %8u\n", v.slot(v.count()), v.child(v.count()));
      });
    } catch (const Stop&) {
      std::printf("\n(stopped after %ld pages)\n", pages);
    }
    return 0;
  } catch (const plat::RuntimeError& e) {
    std::fprintf(stderr, "ntxdump: %s\n", e.what());
    return 1;
  }
}
