// The database window the program shows, made where RadApp::EditDataBase asks for it.
#include "app/rad_app.h"
#include "dbwindow/db_window.h"

TWindow* newDataBaseWindow(const TRect& bounds, const std::string& fileName, DataBase* dataBase,
                           const DeviceConfig& devices) {
    return new DBWindow(bounds, fileName, dataBase, devices);
}
