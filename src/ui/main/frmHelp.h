#pragma once

#include <QDialog>
#include <QUrl>

class QPushButton;
class QTextBrowser;

// The program's own help window, for a desktop where no web browser opens the help page: the
// page in a text browser whose links work (within the page and to its other files; web
// addresses go to whatever the desktop opens them with), in the palette's colours.
class frmHelp : public QDialog
{
    Q_OBJECT
public:
    explicit frmHelp(const QUrl &page, QWidget *parent = nullptr);

    // The style rules that give the page the palette's colours, readable on its background.
    static QString PaletteStyleSheet(const QPalette &palette);

    QTextBrowser *txtHelp = nullptr;
    QPushButton *cmdBack = nullptr;
    QPushButton *cmdContents = nullptr;
    QPushButton *cmdClose = nullptr;

protected:
    void changeEvent(QEvent *event) override;

private:
    QUrl m_page;
    bool m_reloading = false;
};
