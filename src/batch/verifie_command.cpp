/*
 * Checks the certified problems of one folder, the one named or else the default one, writes the
 * whole text to out and returns 1 when a problem fails, 0 when none does.
 */
#include <ostream>

#include "batch/commands.h"
#include "stats/verification.h"

int VerifieCommand(const CommandLine& line, std::ostream& out, std::ostream&) {
  if (line.Arguments().size() > 1) throw UsageError{"verifie attend un dossier au plus"};
  const std::filesystem::path dossier = line.Arguments().empty()
                                            ? DossierProblemesCertifies()
                                            : std::filesystem::path(line.Arguments().front());
  const std::vector<TVerification> verifications = VerifieDossier(dossier);
  // Stops here because the loop below finds no failure in an empty list and would return 0.
  if (verifications.empty())
    throw RegressionsError("Aucun problème certifié dans le dossier \"" + dossier.string() + "\"");
  for (const std::string& ligne : TexteVerification(verifications)) out << ligne << '\n';
  for (const TVerification& v : verifications)
    if (!v.Reussie()) return 1;
  return 0;
}
