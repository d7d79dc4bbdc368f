#pragma once
// The localisation table's text straight from the content folder, for editing tools; the game
// itself loads the table through the resource station.
#include <string>

namespace sudsy {

class LocalizationTableEditorLoad {
public:
    // "<content root>/Assets/AddressableAssets/Table/LocalizationTable.json" as UTF-8 text, or
    // the empty text when the file does not exist.
    static std::string TableString();
};

}  // namespace sudsy
