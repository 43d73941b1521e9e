#pragma once

class NameLists;

// Whether someone must log in (or give the Supervisor's password) before a connection is timed,
// Setup opens, a Black box is shown or a password is changed: once a second user exists, and
// also when the user list cannot be read, since it may hold several.
bool LoginRequired(const NameLists &names);
