#pragma once

#include "CoreFixture.h"
#include "ui/main/DigitImage.h"
#include "ui/main/frmQuorvel.h"

#include <QTimer>

// The core fixture with the real main window as the engine's windows.
struct UiFixture : CoreFixture
{
    frmQuorvel window{engine};

    explicit UiFixture(QDateTime start = QDateTime(QDate(2026, 3, 10), QTime(9, 15, 2)))
        : CoreFixture(std::move(start))
    {
        // Ticks are driven by hand, never by the wall clock.
        window.tmrTimer->stop();
        // The tests reach the controls directly, before any showing.
        window.ensureBuilt();
    }
};
