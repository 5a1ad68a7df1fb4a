#include "core/orvik.h"
#include "script/api/enginetables.h"

namespace ConsoleTable {

void Print(std::string text) {
    // One piece, so the line ends at the text's first newline.
    orvik::outstream out;
    out << ("[Lua]: " + text + "\n");
}

}  // namespace ConsoleTable
