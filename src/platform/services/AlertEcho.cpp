#include "platform/services/AlertEcho.h"

#include "platform/machine/Machine.h"

void EchoAlert(std::string_view message) {
    const auto& echo = TheMachine().Settings.AlertEcho;
    if (echo) echo(message);
}
