#pragma once

#include <QApplication>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>

#include <memory>

// The desktop themes the look tests put the windows under, and the switch between them as it
// reaches the program.

// As a desktop's theme switch reaches the program: the palette, then the events it causes.
inline void switchTheme(const QPalette &palette)
{
    QApplication::setPalette(palette);
    QCoreApplication::processEvents();
}

inline QPalette lightPalette()
{
    std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    return fusion->standardPalette();
}

// A dark theme as desktops ship them: near-black windows, light text.
inline QPalette darkPalette()
{
    QPalette p;
    p.setColor(QPalette::Window, QColor(32, 32, 36));
    p.setColor(QPalette::WindowText, QColor(230, 230, 230));
    p.setColor(QPalette::Base, QColor(20, 20, 22));
    p.setColor(QPalette::AlternateBase, QColor(40, 40, 44));
    p.setColor(QPalette::Text, QColor(235, 235, 235));
    p.setColor(QPalette::Button, QColor(48, 48, 52));
    p.setColor(QPalette::ButtonText, QColor(235, 235, 235));
    p.setColor(QPalette::Highlight, QColor(61, 174, 233));
    p.setColor(QPalette::HighlightedText, QColor(0, 0, 0));
    return p;
}

// The application's palette as it was when this was made, put back when it goes and whenever
// asked: the next test starts from the theme the program started with, even after a failed check.
class KeptPalette
{
public:
    KeptPalette() : m_kept(QApplication::palette()) {}
    ~KeptPalette() { restore(); }
    KeptPalette(const KeptPalette &) = delete;
    KeptPalette &operator=(const KeptPalette &) = delete;

    void restore() const { QApplication::setPalette(m_kept); }

private:
    QPalette m_kept;
};
