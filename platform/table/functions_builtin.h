// Internal to the function registry: the built-in groups and the argument
// helpers they share. Each group file registers its functions through `add`.
#pragma once

#include <span>
#include <string>

#include "platform/table/functions.h"

namespace plat::fn {

using Add = void (*)(const char* name, int minArgs, int maxArgs, KeyFunction fn);

void addTextFunctions(
    Add add);  // UPPER, LOWER, SUBSTR, LEFT, RIGHT, PAD*, TRIM..., SPACE, REPLICATE, LEN, TRANSFORM
void addNumberFunctions(Add add);  // STR, STRZERO, VAL
void addDateFunctions(Add add);    // DTOS, DTOC, CTOD, YEAR, MONTH, DAY
void addRecordFunctions(Add add);  // RECNO, DELETED, DESCEND

// Argument access. `i` is 0-based; a missing or Nil argument counts as absent.
bool present(std::span<const Value> args, std::size_t i);
const std::string& text(std::span<const Value> args, std::size_t i, const char* function);
double number(std::span<const Value> args, std::size_t i, const char* function);
// A numeric argument as a count: truncated toward zero and clamped to +-2^31.
long long count(std::span<const Value> args, std::size_t i, const char* function);
Date date(std::span<const Value> args, std::size_t i, const char* function);

[[noreturn]] void wrongArgument(const char* function, std::size_t i, const char* wanted);

// STR() of a number without a width: a field's own width and decimals, else an
// integer part of at least 10 characters plus the decimals the value carries.
std::string strDefault(const Number& n);

}  // namespace plat::fn
