#pragma once

#include <QLatin1String>
#include <QObject>
#include <QPushButton>
#include <QtGlobal>

// A window's control as the tests reach it: by its object name, the name the
// office's program gives it. A name the window no longer carries fails the
// test at once instead of handing back a null pointer. Each window's
// controls are named in a header of their own (MainControls.h,
// DialogControls.h, EditorControls.h).
namespace controls {

template <typename T>
T *find(const QObject &window, const char *name)
{
    T *found = window.findChild<T *>(QLatin1String(name));
    if (!found)
        qFatal("%s has no %s", qPrintable(window.objectName()), name);
    return found;
}

// One line of a window's table of controls: `controls::LV1(window)` finds
// the window's QTableWidget named "LV1".
template <typename T>
struct Control {
    const char *name;

    T *operator()(const QObject &window) const { return find<T>(window, name); }
};

// Names that two windows give a button: the main window's "Enviar Informes"
// and "Publicar Informes", the settings dialog's "Cancelar" and "Aceptar".
inline constexpr Control<QPushButton> BitBtn1{"BitBtn1"};
inline constexpr Control<QPushButton> BitBtn3{"BitBtn3"};

} // namespace controls
