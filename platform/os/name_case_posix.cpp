#include "platform/os/name_match.h"

namespace plat {

namespace {

// The capital of a Windows-1250 small letter; every other byte is itself.
unsigned char upperWindows1250(unsigned char c) {
  if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 0x20);
  if (c >= 0xE0 && c != 0xF7 && c != 0xFF) return static_cast<unsigned char>(c - 0x20);  // not ÷, not ˙
  switch (c) {
    case 0x9A:
    case 0x9C:
    case 0x9D:
    case 0x9E:
    case 0x9F:  // š ś ť ž ź
      return static_cast<unsigned char>(c - 0x10);
    case 0xB3:
      return 0xA3;  // ł
    case 0xB9:
      return 0xA5;  // ą
    case 0xBA:
      return 0xAA;  // ş
    case 0xBE:
      return 0xBC;  // ľ
    case 0xBF:
      return 0xAF;  // ż
    default:
      return c;
  }
}

}  // namespace

std::u16string foldFileNameCase(std::string_view name) {
  std::u16string out;
  out.reserve(name.size());
  for (char c : name) out.push_back(upperWindows1250(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace plat
