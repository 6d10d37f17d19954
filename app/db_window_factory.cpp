// The database window the program shows, made where RadApp::EditDataBase asks for it.
#include "app/rad_app.h"
#include "tv/window.h"

TWindow* newDataBaseWindow(const TRect& bounds, const std::string& fileName, DataBase*) {
    auto* w = new TWindow(bounds, fileName, wnNoNumber);
    // It stays open until the program ends.
    w->flags = 0;
    return w;
}
