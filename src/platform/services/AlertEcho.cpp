#include "platform/services/AlertEcho.h"

#include <string>

#include "platform/machine/Machine.h"

void EchoAlert(std::string_view message) {
    const Machine& machine = TheMachine();
    const auto& echo = machine.Settings.AlertEcho;
    if (!echo) return;
    // A report of a file's failure names the file, so that a script that runs several
    // knows which one.
    if (machine.AlertFileName.empty()) {
        echo(message);
        return;
    }
    echo(machine.AlertFileName + ": " + std::string(message));
}
