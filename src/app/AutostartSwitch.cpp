/*
 * Each query or change goes through a new Autostart over the stored folder, so no on/off state is
 * held here that could differ from the entry itself.
 */
#include "app/AutostartSwitch.h"

#include "platform/Autostart.h"
#include "ui/common/Messages.h"

#include <QCoreApplication>

AutostartSwitch::AutostartSwitch(QString configHome, QString program)
    : m_configHome(std::move(configHome)), m_program(std::move(program))
{
}

bool AutostartSwitch::isOn() const
{
    return Autostart(m_configHome).isEnabled();
}

void AutostartSwitch::turn(bool on) const
{
    // Silent on success.
    if (const Outcome changed = Autostart(m_configHome).setEnabled(on, m_program); !changed) {
        ShowMessage(nullptr, QMessageBox::Critical,
                    QCoreApplication::translate("AutostartSwitch", "Error"), changed.problem());
    }
}
