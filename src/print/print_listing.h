#pragma once

#include <string>
#include <vector>

#include "data/line_source.h"
#include "ui/application.h"

// Shows the listing of the lines in the print preview, from which the user prints, and returns
// when the preview is closed. An error of the system raised meanwhile is shown in a message box
// (its message, a line break, its help context) and the call returns normally.
void PrintListing(ui::Application& app, const std::string& header, const std::string& heading,
                  const std::string& subheading, const LineSource& lines);
