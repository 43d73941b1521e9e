#pragma once

#include <QString>

#include <array>

class Settings;

// The statistics window's figures, all from the counters in the settings store (the logs are
// not read), for one user and one ISP.
namespace Statistics {

// The four periods in the order of the window's tabs.
enum class Period { Day, Month, LastDay, LastMonth };
inline constexpr int PeriodCount = 4;

// One frame's value texts: "hhh:mm:ss", a plain decimal count and the average "hhh:mm:ss";
// then the bytes received, sent and both together, in a readable unit (FormatBytes).
struct Figures
{
    QString time;
    QString number;
    QString average;
    QString received;
    QString sent;
    QString volume;
};

// The four frames of one period.
struct PeriodFigures
{
    Figures userAllIsps; // the user's time and connections summed over every listed ISP
    Figures userThisIsp; // the user's own counters on the chosen ISP
    Figures ispAllIsps;  // every listed ISP's own totals; every user's connections on every ISP
    Figures ispThisIsp;  // the chosen ISP's own totals; every listed user's connections on it
};

using Table = std::array<PeriodFigures, PeriodCount>;

// Every figure of the four periods for the user and the ISP. Sums are taken over the user list
// and the ISP list as stored; a counter that cannot be read (or a list) is left out of its sum.
Table Compute(const Settings &settings, const QString &user, const QString &isp);

// The average shown under a time and a number, from their shown texts: the time read back,
// divided by the number, to the nearest second with halves to the even neighbour;
// "000:00:00" when the number is not above 0.
QString AverageText(const QString &timeText, const QString &numberText);

} // namespace Statistics
