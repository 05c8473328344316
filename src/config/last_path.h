#pragma once
// "LastPath": the folder the program's open and save dialogs start in. Loading a log and
// exporting a track share it, so each dialog opens where the other was last used.

#include <string>

class HStorageLink;

// The stored folder, taken from the program's folder when it is relative.
std::string LastPathFolder(const HStorageLink& settings);
// Stores the chosen file's folder: everything up to its last "/", with the "/" (empty
// without one).
void RememberLastPath(const HStorageLink& settings, const std::string& chosenFile);
