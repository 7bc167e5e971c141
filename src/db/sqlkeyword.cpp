// The reserved-word table and the renaming of field names. The table joins
// the words of the SQL standard with those particular to SQLite, MySQL and
// PostgreSQL, spelled exactly as the dialects' lists give them. It holds
// every keyword SQLite refuses as an unquoted column name (NOTHING, of its
// upsert clause, among them); the tests hold it against SQLite's own list.
#include "db/sqlkeyword.h"

#include "db/table_field.h"
#include "udf/jx_console.h"
#include "udf/jx_strings.h"
#include "udf/vector_key.h"

#include <algorithm>

namespace jx_lib {
namespace {

// The order of this list does not matter, because createList copies and sorts it. A word is
// matched only as spelled here, and checkReserved looks it up in upper case, so a new entry must
// be upper case. A lower-case entry could never match a field name.
const char* const reservedWords[] = {
    "ABORT", "ABS", "ABSOLUTE", "ACCESIBLE", "ACTION", "ADD", "ADMIN", "AFTER", "AGGREGATE", "ALIAS", "ALL",
    "ALLOCATE", "ALTER", "ANALYSE", "ANALYZE", "AND", "ANY", "ARE", "ARRAY", "AS", "ASC", "ASENSITIVE",
    "ASSERTION", "ASYMMETRIC", "AT", "ATOMIC", "ATTACH", "AUTHORIZATION", "AUTOINCREMENT", "AVG", "BEFORE",
    "BEGIN", "BEGIN_FRAME", "BEGIN_PARTITION", "BETWEEN", "BIGINT", "BINARY", "BIT", "BIT_LENGTH", "BLOB",
    "BOOLEAN", "BOTH", "BREADTH", "BY", "CALL", "CALLED", "CARDINALITY", "CASCADE", "CASCADED", "CASE",
    "CAST", "CATALOG", "CEIL", "CEILING", "CHANGE", "CHAR", "CHARACTER", "CHARACTER_LENGTH", "CHAR_LENGTH",
    "CHECK", "CLOSE", "COALESCE", "COLLATE", "COLLATION", "COLLECT", "COLUMN", "COMMIT", "COMPLETION",
    "CONCURRENTLY", "CONDITION", "CONFLICT", "CONNECT", "CONNECTION", "CONSTRAINT", "CONSTRAINTS",
    "CONSTRUCTOR", "CONTAINS", "CONTINUE", "CONVERT", "CORR", "CORRESPONDING", "COUNT", "COVAR_POP",
    "CREATE", "CROSS", "CUBE", "CUME_DIST", "CURRENT", "CURRENT_CATALOG", "CURRENT_DATE",
    "CURRENT_DEFAULT_TRANSFORM_GROUP", "CURRENT_PATH", "CURRENT_ROLE", "CURRENT_ROW", "CURRENT_SCHEMA",
    "CURRENT_TIME", "CURRENT_TIMESTAMP", "CURRENT_TRANSFORM_GROUP_FOR_TYPE", "CURRENT_USER", "CURSOR",
    "CYCLE", "DATABASE", "DATABASES", "DATALINK", "DATE", "DAY", "DAY_HOUR", "DAY_MICROSECOND", "DAY_MINUTE",
    "DAY_SECOND", "DEALLOCATE", "DEC", "DECIMAL", "DECLARE", "DEFAULT", "DEFERRABLE", "DEFERRED", "DELAYED",
    "DELETE", "DENSE_RANK", "DEPTH", "DEREF", "DESC", "DESCRIBE", "DESCRIPTOR", "DESTROY", "DESTRUCTOR",
    "DETACH", "DETERMINISTIC", "DIAGNOSTICS", "DICTIONARY", "DISTINCT", "DISTINCTROW", "DIV", "DO", "DOMAIN",
    "DOUBLE", "DROP", "DUAL", "DYNAMIC", "EACH", "ELEMENT", "ELSE", "ELSEIF", "ENCLOSED", "END", "END-EXEC",
    "EQUALS", "ESCAPE", "ESCAPED", "EVERY", "EXCEPT", "EXCEPTION", "EXCLUSIVE", "EXEC", "EXECUTE", "EXISTS",
    "EXIT", "EXP", "EXPLAIN", "EXTERNAL", "EXTRACT", "FAIL", "FALSE", "FETCH", "FILTER", "FLOAT", "FLOAT4",
    "FLOAT8", "FLOOR", "FOR", "FORCE", "FOREIGN", "FOUND", "FRAMEROW", "FREE", "FREEZE", "FROM", "FULL",
    "FULLTEXT", "FUNCTION", "FUSION", "GENERAL", "GET", "GLOB", "GLOBAL", "GO", "GOTO", "GRANT", "GROUP",
    "GROUPING", "HAVING", "HIGH_PRIORITY", "HOLD", "HOST", "HOUR", "HOUR_MICROSECOND", "HOUR_MINUTE",
    "HOUR_SECOND", "IDENTITY", "IF", "IGNORE", "ILIKE", "IMMEDIATE", "IN", "INDEX", "INDEXED", "INDICATOR",
    "INFILE", "INITIALIZE", "INITIALLY", "INNER", "INOUT", "INPUT", "INSENSITIVE", "INSERT", "INT", "INT1",
    "INT2", "INT3", "INT4", "INT8", "INTEGER", "INTERSECT", "INTERSECTION", "INTERVAL", "INTO", "IS",
    "ISNULL", "ISOLATION", "ITERATE", "JOIN", "KEY", "KEYS", "KILL", "LANGUAGE", "LARGE", "LAST", "LATERAL",
    "LEADING", "LEAVE", "LEFT", "LESS", "LIKE", "LIMIT", "LINEAR", "LINES", "LN", "LOAD", "LOCAL",
    "LOCALTIME", "LOCALTIMESTAMP", "LOCATOR", "LOCK", "LONG", "LONGBLOB", "LONGTEXT", "LOOP", "LOWER",
    "LOW_PRIORITY", "MAP", "MASTER_SSL_VERIFY_SERVER_CERT", "MATCH", "MAX", "MAXVALUE", "MEDIUMBLOB",
    "MEDIUMINT", "MEDIUMTEXT", "MEMBER", "MERGE", "METHOD", "MIDDLEINT", "MIN", "MINUTE",
    "MINUTE_MICROSECOND", "MINUTE_SECOND", "MOD", "MODIFIES", "MODIFY", "MODULE", "MONTH", "MULTISET",
    "NAMES", "NATIONAL", "NATURAL", "NCHAR", "NCLOB", "NEW", "NEXT", "NO", "NONE", "NORMALIZE", "NOT", "NOTHING",
    "NOTNULL", "NO_WRITE_TO_BINLOG", "NULL", "NULLIF", "NUMERIC", "OBJECT", "OF", "OFF", "OFFSET", "OLD",
    "ON", "ONLY", "OPEN", "OPERATION", "OPTIMIZE", "OPTION", "OPTIONALLY", "OR", "ORDER", "ORDINALITY",
    "OUT", "OUTER", "OUTFILE", "OUTPUT", "OVER", "OVERLAPS", "OVERLAY", "PAD", "PARAMETER", "PARAMETERS",
    "PARTIAL", "PARTITION", "PATH", "PERCENTILE_CONT", "PERCENTILE_DISC", "PERCENT_RANK", "PLACING", "PLAN",
    "POSITION", "POSTFIX", "POWER", "PRAGMA", "PRECISION", "PREFIX", "PREORDER", "PREPARE", "PRESERVE",
    "PRIMARY", "PRIOR", "PRIVILEGES", "PROCEDURE", "PUBLIC", "PURGE", "QUERY", "RAID0", "RAISE", "RANGE",
    "RANK", "READ", "READS", "REAL", "RECURSIVE", "REF", "REFERENCES", "REFERENCING", "REGEXP", "REGR_AVGX",
    "REGR_AVGY", "REGR_COUNT", "REGR_INTERCEPT", "REGR_R2", "REGR_SLOPE", "REGR_SXX", "REGR_SYY", "REINDEX",
    "RELEASE", "RENAME", "REPEAT", "REPLACE", "REQUIRE", "RESIGNAL", "RESTRICT", "RESULT", "RETURN",
    "RETURNING", "RETURNS", "REVOKE", "RIGHT", "RLIKE", "ROLE", "ROLLBACK", "ROLLUP", "ROUTINE", "ROW",
    "ROWS", "ROW_NUMBER", "SAVEPOINT", "SAVE_POINT", "SCHEMA", "SCHEMAS", "SCOPE", "SCROLL", "SEARCH",
    "SECOND", "SECOND_MICROSECOND", "SECTION", "SELECT", "SENSITIVE", "SEPARATOR", "SEQUENCE", "SESSION",
    "SESSION_USER", "SET", "SETS", "SHOW", "SIGNAL", "SIMILAR", "SIZE", "SMALLINT", "SOME", "SONAME",
    "SPACE", "SPATIAL", "SPECIFIC", "SPECIFICTYPE", "SQL", "SQLCODE", "SQLERROR", "SQLEXCEPTION", "SQLSTATE",
    "SQLWARNING", "SQL_BIG_RESULT", "SQL_CALC_FOUND_ROWS", "SQL_SMALL_RESULT", "SQRT", "SSL", "START",
    "STARTING", "STATE", "STATEMENT", "STATIC", "STDEV_POP", "STDEV_SAMP", "STRAIGHT_JOIN", "STRUCTURE",
    "SUBMULTISET", "SUBSTRING", "SUM", "SYMMETRIC", "SYSTEM", "SYSTEM_USER", "TABLE", "TABLES",
    "TABLESAMPLE", "TEMP", "TEMPORARY", "TERMINATE", "TERMINATED", "THAN", "THEN", "TIME", "TIMESTAMP",
    "TIMEZONE_HOUR", "TIMEZONE_MINUTE", "TINYBLOB", "TINYINT", "TINYTEXT", "TO", "TRAILING", "TRANSACTION",
    "TRANSLATE", "TRANSLATION", "TREAT", "TRIGGER", "TRIM", "TRUE", "UESCAPE", "UNDER", "UNDO", "UNION",
    "UNIQUE", "UNKNOWN", "UNLOCK", "UNNEST", "UNSIGNED", "UPDATE", "UPGRADE", "UPPER", "USAGE", "USE",
    "USER", "USING", "UTC_DATE", "UTC_TIME", "UTC_TIMESTAMP", "VACUUM", "VALUE", "VALUES", "VARBINARY",
    "VARCHAR", "VARCHARACTER", "VARIABLE", "VARIADIC", "VARYING", "VAR_POP", "VAR_SAMP", "VERBOSE", "VIEW",
    "VIRTUAL", "WHEN", "WHENEVER", "WHERE", "WHILE", "WIDTH_BUCKET", "WINDOW", "WITH", "WITHIN", "WITHOUT",
    "WRITE", "X509", "XOR", "YEAR", "YEAR_MONTH", "ZEROFILL", "ZONE",
};

} // namespace

// Filling the table here makes isReserved usable on any object as soon as it is constructed, with
// no separate setup call.
SqlKeyword::SqlKeyword() { createList(); }

void SqlKeyword::createList()
{
    // Each C string is copied into its own std::string. Because assign discards whatever Words
    // held before, the list is rebuilt rather than extended.
    Words.assign(std::begin(reservedWords), std::end(reservedWords));
    // The sort does not make lookups faster, because isReserved scans with std::find rather than a
    // binary search. It only fixes the order in which Words presents the table to its readers.
    std::sort(Words.begin(), Words.end(), vector_key<std::string>());
}

// A member of Words counts only if it matches the whole word, so "ORDERS" is not reserved just
// because "ORDER" is.
bool SqlKeyword::isReserved(const std::string& word) const
{
    // The linear scan compares against every entry when the word is absent, which is the common
    // case, and that cost is paid once per field in checkReserved. The comparison is
    // case-sensitive, so "order" is not found while "ORDER" is.
    return std::find(Words.begin(), Words.end(), word) != Words.end();
}

// Every pointer in fields is dereferenced, so the vector must hold no null entries. The fields
// themselves are renamed in place, which means the caller's TableField objects change even though
// this method is const.
void SqlKeyword::checkReserved(std::vector<TableField*>& fields) const
{
    // The loop visits fields in vector order and renames each one independently. Two names
    // differing only in case, such as "Id" and "ID", both become "id".
    for (TableField* field : fields) {
        // The upper-case form is used only for the lookup. For example, "Order" gives "ORDER",
        // which is reserved, while "StudID" gives "STUDID", which is not.
        const std::string upper = stringToUpper(field->getName());
        if (isReserved(upper)) {
            // The note shows the upper-case form, here "ORDER", not the name as it is stored.
            message("\t Field name " + upper + " is a reserved SQL keyword");  // the system's own text
            // The stored name is the lower-case original between Quote characters, so "Order"
            // becomes "\"order\"". A second pass does not quote it again, because the upper-case
            // form of "\"order\"" is "\"ORDER\"", quotes included, which is not in the table.
            field->setName(inQuotes(stringToLower(field->getName()), Quote));
        } else {
            // Names that are not reserved are still lower-cased, so after this call every name is
            // in lower case, for example "StudID" becomes "studid". An empty name stays empty.
            field->setName(stringToLower(field->getName()));
        }
    }
}

} // namespace jx_lib
