#pragma once

#include <string>

// Deletes a file; a file that does not exist is no fault. Throws RegressionsError
// "Impossible de supprimer le fichier \"%s\". %s" when it exists and stays.
void DeleteFileIfAny(const std::string& path);
