#pragma once

#include "DataFolderFixture.h"
#include "settings/UserNames.h"

// What the Black box stands on and nothing above it: the data folder, with the Supervisor listed
// and given a folder of their own. For the tests that link only the Black box layer
// (CoreFixture brings the engine).
struct BlackBoxFixture : DataFolderFixture
{
    BlackBoxFixture()
    {
        openStore();
        addUser(SupervisorName);
    }

    QString dataFolder() const { return dir.path(); }
    void addUser(const QString &user)
    {
        settings.SetUserList(NameLists::Appended(settings.GetUserList().value_or(QString()), user));
        if (const Outcome made = blackBox.CreateUserFolder(user); !made)
            qFatal("cannot make the test user's folder: %s", qPrintable(made.problem()));
    }
};
