/*
 * Turns the data file of one family into a CSV file: the argument and both names are checked
 * first, then ExportCsv does the work and the output name is printed.
 */
#include <iostream>

#include "batch/commands.h"
#include "batch/file_names.h"
#include "data/csv_export.h"
#include "data/errors.h"

int ExportCommand(const CommandLine& line, std::ostream& out, std::ostream& /*err*/) {
  if (line.Arguments().size() != 1) throw UsageError{"export lit un seul fichier de données"};
  const std::string& file = line.Arguments().front();
  const std::optional<TFamily> family = DataFileFamily(file);
  if (!family)
    throw RegressionsError("Le fichier \"" + file +
                           "\" n'est pas un fichier de données (.pyd, .mud)");
  const std::optional<std::string> output = line.Option("-o");
  if (!output || output->empty()) throw UsageError{"export attend -o SORTIE.csv"};
  CheckOutputName("-o", *output, {".csv"}, file);
  ExportCsv(*family, *output);
  // Comes before the print, so a standard output that fails gives exit code 3, not 1.
  MarkFilesWritten();
  out << *output << '\n';
  return 0;
}
