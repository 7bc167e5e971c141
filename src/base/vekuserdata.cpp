// The listing of the user-defined fields.
#include "base/vekuserdata.h"

#include "base/vekerror.h"
#include "udf/jx_console.h"

namespace vek {

bool showUserFields()
{
    if (user_field_list.empty())
        return !vekError("No user fields defined");
    std::string text = "User defined fields:\n";
    // There is one line per field in column order; a field with an empty name still gets a line,
    // showing only its type.
    for (const user_field& field : user_field_list)
        text += "\t" + field.name + " (" + jx_lib::getFieldTypeName(field.type) + ")\n";
    jx_lib::display(text);
    return true;
}

} // namespace vek
