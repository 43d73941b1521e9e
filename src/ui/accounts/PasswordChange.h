#pragma once

class Engine;
class QWidget;

// The main window's Password button: identifies the user, asks for the new password twice
// (again and again until both agree, or until one is left empty, which cancels) and stores it.
// CurrentUser is left alone, so a connection being timed goes on for whoever is timed.
void ChangePassword(Engine &engine, QWidget *parent = nullptr);
