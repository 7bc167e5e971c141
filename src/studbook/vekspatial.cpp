// The studbook database holder, the reset every load starts from and the
// update of one site's coordinates. The update reaches SQL only through
// bound parameters: a mnemonic holding a quote is just a name, and the
// coordinates are stored as the doubles they are, not as six-digit text.
#include "studbook/vekspatial.h"

#include "base/vekanimals.h"
#include "base/vekfilter.h"
#include "base/vekpopulation.h"
#include "base/vektaxon.h"
#include "base/vekuserdata.h"
#include "udf/jx_console.h"

namespace vek {

StudbookDatabase::~StudbookDatabase() = default;

template class SQLBook<jx_lib::SQLite3>;

void resetStudbook(const std::string& dbSystem)
{
    // The records hold handles into Subspecies, so they go before the taxa.
    const std::string project = Animals.project;
    Animals.clearStudbook();
    Animals.project = project;
    MetaPop.clear();
    Subspecies.taxa.clear();
    Subspecies.taxa.insert("generic");
    user_field_list.clear();
    View.taxa.clear();
    Book.initDate = kNoFirstDay;
    Book.lastDate = 0;
    Book.dbSystem = dbSystem;
}

bool updateSpatial(std::string folder, std::string name, const std::string& mnemonic, double longitude,
                   double latitude)
{
    if (mnemonic.empty())
        return false;
    SQLBook<jx_lib::SQLite3> book;
    jx_lib::processTitle("Update spatial data of studbook location");
    book.database.Host = folder;
    (void)book.database.connect();
    jx_lib::SQLite3& db = book.database;
    if (!db.useDatabase(name)) {
        jx_lib::errorMessage(db.ErrorText);
        return false;
    }
    db.beginTransaction();
    const bool ran = db.prepare("UPDATE studbook_site SET `longitude`=?1,`latitude`=?2 WHERE mnemonic IS ?3;") &&
                     db.bind(1, longitude) && db.bind(2, latitude) && db.bind(3, mnemonic) && db.execute();
    if (!ran) {
        const std::string error = db.ErrorText;
        (void)db.finalize();  // the failed statement's own error is the one told
        db.rollback();
        jx_lib::errorMessage(error);
        return false;
    }
    const bool changed = db.Results > 0;
    if (!db.finalize()) {
        jx_lib::errorMessage(db.ErrorText);
        db.rollback();
        return false;
    }
    db.endTransaction();
    if (!changed) {
        jx_lib::errorMessage("no site " + mnemonic);
        return false;
    }
    return true;
}

} // namespace vek
