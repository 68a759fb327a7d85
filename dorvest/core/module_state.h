// Module-level state of the tool, one instance for the whole process.
#pragma once

#include <string>

namespace dorvest {

struct ModuleState {
  // "437" at start; set by every run from "radio1" and by the check from its argument.
  std::string codePageChoice = "437";
  // The help panel: on while the panel window exists, and its back colour.
  bool panelFlag = false;
  int panelColour[3] = {0, 0, 0};
  // The run's working variables: the current table's path, file name and folder.
  std::string CBAZA, CDBF, CPATH;
};

inline ModuleState& moduleState() {
  static ModuleState state;
  return state;
}

}  // namespace dorvest
