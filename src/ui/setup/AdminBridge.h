#pragma once

#include "ui/accounts/frmSupervisor.h"

class Engine;
class QWidget;

// The windows of the accounts and of the Black box viewer as the Setup dialog and the main
// window's Setup button open them, wired in one place.

// The Supervisor's password prompt with the caption "Setup".
SupervisorAnswer AskSupervisorForSetup(Engine &engine, QWidget *parent);
// The user-creation dialog, modal.
void OpenAddUser(Engine &engine, QWidget *parent);
// The Black box viewer for the Supervisor, modal.
void OpenBlackBoxViewer(Engine &engine, QWidget *parent);
