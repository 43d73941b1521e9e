#pragma once

class QComboBox;
class Settings;

// Fills the viewer's and the statistics' one-row lists with the listed users and ISPs, sorted
// as Setup sorts them, without choosing a name and without sending a change: the window decides
// what is chosen once both lists are there.
void FillNameBoxes(const Settings &settings, QComboBox *users, QComboBox *isps);
