#ifndef TENARAI_APP_WINDOW_SECONDARYWINDOW_H
#define TENARAI_APP_WINDOW_SECONDARYWINDOW_H

#include <QWidget>

/**
 * @brief What every window of the program besides the main one shares: it opens where it was
 * last (its place and size kept under a settings key when it hides), the first time beside the
 * main window and never over it; Escape takes it back a step, by default hiding it.
 */
class TSecondaryWindow : public QWidget
{
    Q_OBJECT
public:
    // `widthPerHeight`: its shape the first time, as PlaceBeside takes it.
    TSecondaryWindow(QWidget* mainWindow, const char* geometryKey, double widthPerHeight);

protected:
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // Escape was pressed: true when the window took it (by default it hides).
    virtual bool Back();

private:
    const char* FGeometryKey;
};

#endif
