/*
 * Turns a run's result number into the German title and text for the user; a result of 3 with 10
 * entries reads "3 von 10".
 */
#include "ConversionOutcome.h"

#include "ConversionRun.h"

namespace bildorax {

OutcomeMessage DescribeOutcome(std::int32_t result, std::size_t entryCount) {
    // Tested before the failure count, so a cancelled run is never reported as failures.
    if (result == ConversionCancelled)
        return {OutcomeKind::Cancelled, "Tarveks Bildorax - Abbruch",
                "Erstellen der Bilddateien abgebrochen!"};
    if (result > 0)
        return {OutcomeKind::Failures, "Tarveks Bildorax - Fehler",
                "Beim erstellen der Bilddateien konnten " + std::to_string(result) + " von " +
                    std::to_string(entryCount) + " Bilddatein nicht erstellt werden!"};
    return {OutcomeKind::Success, "Tarveks Bildorax",
            "Erstellen der neuen Bilddateien erfolgreich"};
}

} // namespace bildorax
