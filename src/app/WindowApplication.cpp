/*
 * Constructs the application object first, since the translators installed afterwards need an
 * existing one to attach to.
 */
#include "app/WindowApplication.h"

#include "app/ProgramInfo.h"
#include "app/Translations.h"

WindowApplication::WindowApplication(int &argc, char **argv)
    : m_zonePinned(LocalZone::Pin()), m_application(argc, argv)
{
    ProgramInfo::Apply();
    Translations::Install();
    QApplication::setQuitOnLastWindowClosed(false);
}
