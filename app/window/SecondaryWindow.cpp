/*
 * Gives each secondary window the geometry kept under its settings key, saved whenever it hides,
 * with PlaceBeside as its first placement, and sends Escape to the overridable Back.
 */
#include "app/window/SecondaryWindow.h"

#include "app/Settings.h"
#include "app/window/WindowPlace.h"

#include <QKeyEvent>

TSecondaryWindow::TSecondaryWindow(QWidget* mainWindow, const char* geometryKey, double widthPerHeight)
    : QWidget(mainWindow, Qt::Window), FGeometryKey(geometryKey)
{
    // With no saved setting the byte array is empty and the restore fails.
    if (!restoreGeometry(OpenSettings()->value(QLatin1String(FGeometryKey)).toByteArray()))
        setGeometry(PlaceBeside(mainWindow, widthPerHeight));
}

void TSecondaryWindow::hideEvent(QHideEvent* event)
{
    OpenSettings()->setValue(QLatin1String(FGeometryKey), saveGeometry());
    QWidget::hideEvent(event);
}

void TSecondaryWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && Back())
        return;
    QWidget::keyPressEvent(event);
}

bool TSecondaryWindow::Back()
{
    hide();
    return true;
}
