// Tools > Station...: the station's callsign, place, the satellite's NORAD
// number and the server frames are shared with, in the station file. The
// callsign goes with every frame kept from the next load on; Tools > Share
// frames is offered once there is a callsign and a place.
#include "window/mainwindow/Form1.h"

#include "window/dialogs/StationDialog.h"

#include <QAction>

StationSettings Form1::StationNow() {
    // A value the file cannot give stays unset: a callsign without a
    // readable place cannot share.
    StationSettings station;
    QString unreadable;
    StationSettings::Load(StationSettings::DefaultPath(), station, unreadable);
    return station;
}

StationDialog* Form1::MenuToolsStation_Click() {
    if (!stationDialog_) {
        stationDialog_ = new StationDialog(this);
        stationDialog_->setAttribute(Qt::WA_DeleteOnClose);
        connect(stationDialog_, &StationDialog::Saved, this, &Form1::UpdateShareCommand);
    }
    stationDialog_->show();
    stationDialog_->raise();
    stationDialog_->activateWindow();
    return stationDialog_;
}
