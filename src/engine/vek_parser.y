/* The grammar of the command language. The input is a sequence of commands
 * without separators; each command rule's action performs the command the
 * moment the rule is reduced, which bison does without reading a further
 * token wherever a reduction is the only move, so a command runs as soon as
 * its last word is typed.
 *
 * A failed command: every action hands its operation's answer (the bool it
 * returns) to commandResult, which a script run's exit status reads; a
 * syntax error counts as a failure too.
 *
 * Error recovery: the command level and every group (the first word of a
 * command followed by a sub-command) take the error token. The error rule
 * drops the token that caused the error, re-arms error reporting at once so
 * every error is reported, and at the console asks for another command.
 * Parsing then goes on between commands.
 *
 * A command that runs out of memory: the std::bad_alloc unwinds the command,
 * its files given up, out of the parse to runCommands, which says it, counts
 * the command as failed and parses on from the state between commands; a
 * token read to see where the command ended is the first of the next one
 * (the initial action takes it back).
 *
 * Adding a command: its keywords are tokens already (the scanner knows every
 * word of the language); add the form under its group below, with a comment
 * giving the form, and let the action call one operation.
 */
%code top {
#define YYINITDEPTH 200
#define YYMAXDEPTH 10000
}

%code requires {
#include "engine/settings_commands.h"

#include <cstdint>
}

%code {
#include "engine/command_input.h"
#include "engine/command_status.h"
#include "engine/get_commands.h"
#include "engine/settings_commands.h"
#include "engine/vekengine.h"

#include "base/vekbiology.h"
#include "base/vekfilter.h"
#include "base/veknames.h"
#include "udf/jx_console.h"
#include "udf/jx_datetime.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <new>
#include <utility>

// The parser's trace goes to the file VEK_PARSE_TRACE names, never to the
// console, so the command tests can check that their scripts reduce every
// rule while the program's own output stays as it is.
namespace {
int writeParseTrace(std::FILE*, const char* format, ...);
} // namespace
#define YYFPRINTF writeParseTrace

namespace {
// The token a parse starts with: the lookahead a command that ran out of
// memory had read, else none.
int resumedLookahead = TOK_VEKEMPTY;
} // namespace

#define RECOVER_FROM_ERROR \
    do { \
        yyclearin; \
        yyerrok; \
        if (interactive) \
            std::cout << "Enter another command" << std::endl; \
    } while (0)
}

%initial-action { yychar = std::exchange(resumedLookahead, TOK_VEKEMPTY); }

%define api.prefix {vek}
%define api.token.prefix {TOK_}
%define parse.error simple
%define parse.trace
%expect 0

%union {
    char character;       /* CHAR_LITERAL */
    const char* text;     /* DATE_LITERAL, STRING_LITERAL: kept by the scanner until the command ends */
    std::int64_t integer; /* accuracy_field */
    command_integer whole; /* INTEGER_LITERAL, accuracy_value: the value and the digits */
    double real;          /* REAL_LITERAL */
}

/* Literals: a character in single quotes; a date written year first or day
 * first (the text as typed); a text in single, double or back quotes; a
 * whole number; a number with a decimal point. */
%token <character> CHAR_LITERAL
%token <text> DATE_LITERAL STRING_LITERAL
%token <whole> INTEGER_LITERAL
%token <real> REAL_LITERAL

/* Keywords: every word of the language, spelled in lower case. */
%token ABNORMAL ACCURACY ACCURATE ACTIVE ADD AGE ALIVE ALL AMERICAN ANIMAL ANNUAL BEGIN BIANNUAL
%token BIENNIAL BIOLOGY BIRTH BIRTHS BOOTSTRAP BOTH BREEDERS BREEDING CAPTIVE CENSORED CENSUS CLASS
%token CLEAR COLONY COMMON COMPUTE CONFIGURATION CONTRACEPTED CONTRACEPTION CREATE CURRENT DAM
%token DATABASE DATE DATERANGE DAY DAYS DEATH DEATHS DEN DISTRIBUTION DOT DROP EDIT EMERGE
%token EMIGRATION END EQUAL EUROPEAN EVENT EXCLUDE EXIT EXPORT FECUNDITY FEMALE FERTILITY FIELDS
%token FIRST FIVEYEAR FLAG FLOW FORMAT FORSLASH FOSTER FOUNDER FOUNDERS FULLSIB GENE GENERATION
%token GENERATIONS GENETICS GESTATION GET GIS GROUP GROWTH HAND HANDLE HELP HERMAPHRODITE HOURS
%token HYPHEN ID IGNORE IMMIGRATION IMPLANTATION IMPORT INBRED INBREEDING INCLUDE INDIVIDUAL INIT
%token INTACT INTERBIRTH INTERVAL ISO8601 KEY KINSHIP LAST LATIN LEFT LENGTH LESLIE LETHAL LIFE
%token LIFESPAN LIFETABLE LINE LINEAGE LIST LITTER LITTERSIZE LIVING LOAD LOCATION LONG LONGEVITY
%token MALE MANUAL MATRIX MAX MESSAGE METAPOPULATION MONITOR MONTH MONTHS MORE MORTALITY MOVES NAME
%token NEONATAL NEONATES NEUTERED NONE NONINBRED NONVIABLE NUMBER OFF OFFSPRING ON ORIGIN OVIPAROUS
%token OVOVIVIPAROUS PARENT PARENTS PATH PEDIGREE PEER PERIOD POPULATION PROJECT PRORATING PULSE
%token QUARTER QUIT RATE RATIO RAVLEN REARING REMOVE REPORTS REPRODUCTIVE RESAMPLES REVERSED RIGHT
%token SAME SAVE SCAN SCIENTIFIC SCREEN SEASON SEPARATOR SET SEX SHELL SHORT SINGLE SIRE SIZE SORT
%token SPACE SPARKS STILLBIRTH STUDBOOK SUPPLEMENTAL SURVIVAL SYSTEM TAXA TAXON TEST TODAY TRACE
%token TRUNCATED UNKNOWN UPDATE USE VASECTOMY VEK VERBOSE VERSION VIABLE VIEW VIEWS VIVIPAROUS WAIT
%token WEEK WEEKS WIDTH WILD YEAR YEARS

/* A duration's unit, as the number of days in one of it. */
%type <real> short_unit duration_unit

/* ---- View, listing, data and console commands: declarations ---- */

%code {
#include "engine/view_commands.h"

#include "base/vekanimals.h"
#include "base/veklisting.h"
#include "base/vekpopulation.h"
#include "base/vekstudbook.h"
#include "base/vektaxon.h"
#include "studbook/veksparks.h"
#include "udf/jx_shell.h"

#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

constexpr double kNoBound = std::numeric_limits<double>::quiet_NaN();

} // namespace
}

/* The accuracies `set date accuracy` writes (an AccuracyField) and the
 * accuracy it writes (a DATE_ACCURACY, or any integer, checked). */
%type <integer> accuracy_field
%type <whole> accuracy_value

/* ---- Genetic analyses and the founder listing: declarations ---- */

%code {
#include "genetics/founders.h"

namespace {

// list founders: the founders are worked out at the first listing after the
// founder list was empty (or the studbook changed under it); later listings
// show that list again. The listing shows what the steps made even when one
// failed, and the command then fails.
bool listFounderTable()
{
    bool ok = true;
    if (vek::Founders.getNumber(false) == 0 && vek::Founders.initialize()) {
        ok = vek::Founders.createList();
        ok = vek::Founders.createFounderCode() && ok;
    }
    return vek::Founders.listFounders() && ok;
}

} // namespace
}

%%

/* After each command nothing on the stack points at a token's text; only
 * a lookahead read to end the command may hold one. */
input
    : %empty
    | input command             { releaseTokenTexts(yychar != TOK_VEKEMPTY); }
    ;

command
    : get_command
    | load_command
    | save_command
    | set_command
    | create_command
    | remove_command
    | manual_command
    | version_command
    | error                     { RECOVER_FROM_ERROR; }
    ;

/* get <setting>: prints one value, whether or not output is verbose. */
get_command
    : GET get_form
    ;

get_form
    : CONFIGURATION STRING_LITERAL   /* get configuration "KEY" */
                                { printValue(engine.config.get($2).value); }
    | DATE FORMAT                    /* get date format: 0, 1 or 2 */
                                { printValue(std::to_string(jx_lib::getDateFormat())); }
    | DATE SEPARATOR                 /* get date separator */
                                { printValue(separatorText(jx_lib::getDateSeparator())); }
    | MONTH FORMAT                   /* get month format: 0, 1 or 2 */
                                { printValue(std::to_string(jx_lib::getMonthFormat())); }
    | VERBOSE                        /* get verbose */
                                { printValue("Verbose is " + onOff(jx_lib::isVerbose())); }
    | BOOTSTRAP                      /* get bootstrap */
                                { printValue(onOff(engine.bootstrap)); }
    | RESAMPLES                      /* get resamples */
                                { printValue(std::to_string(engine.resamples)); }
    /* The view. */
    | BEGIN DATE                { printValue(dayText(vek::View.startDate)); }
    | END DATE                  { printValue(dayText(vek::View.endDate)); }
    | MONITOR DATE              { printValue(dayText(vek::View.monitorDate)); }
    | UPDATE                    { printValue(dayText(vek::View.updateDate)); }
    | PERIOD                    { printValue(periodText()); }
    | DATE ACCURACY             { printValue(dateAccuracyText()); }
    | CENSUS DAY                { printValue(std::to_string(vek::View.censusDay)); }
    | CENSUS INTERVAL           { printValue(vek::getEnumName(vek::View.censusInterval)); }
    | CENSUS MONTH              { printValue(jx_lib::getMonthName(static_cast<unsigned short>(vek::View.censusMonth), false)); }
    | CLASS WIDTH               { printValue(numberText(vek::View.classWidth) + " days"); }
    | MAX CLASS                 { printValue(std::to_string(vek::View.classCount)); }
    | GENERATIONS               { printValue(numberText(vek::View.lowGeneration) + " - " + numberText(vek::View.highGeneration)); }
    | INBREEDING                { printValue(numberText(vek::View.lowInbreeding) + " - " + numberText(vek::View.highInbreeding)); }
    | SEX                       { printValue(vek::getEnumName(vek::View.sex)); }
    | ORIGIN                    { printValue(vek::getEnumName(vek::View.origin)); }
    | REARING                   { printValue(vek::getEnumName(vek::View.rearing)); }
    | CONTRACEPTION             { printValue(vek::getEnumName(vek::View.contraception)); }
    | HANDLE SEX                { printValue(vek::getEnumName(vek::View.handleUnknownSex)); }
    | HANDLE PARENT             { printValue(vek::getEnumName(vek::View.handleUnknownParent)); }
    | LEFT TRUNCATED            { printValue(onOff(vek::View.leftTruncated)); }
    | RIGHT CENSORED            { printValue(onOff(vek::View.rightCensored)); }
    | PRORATING                 { printValue(onOff(vek::View.prorating)); }
    | SAME SEX                  { printValue(onOff(vek::View.sameSex)); }
    | USE EMERGE                { printValue("Use emerge is " + onOff(vek::View.useEmerge)); }
    | LOCATION VIEW             { printValue(vek::View.createDemeString(false, ';')); }
    /* The biology settings. */
    | COMMON NAME               { printValue(vek::LifeHistory.get("COMMON_NAME").value); }
    | LATIN NAME                { printValue(vek::LifeHistory.get("LATIN_NAME").value); }
    | SCIENTIFIC NAME           { printValue(vek::LifeHistory.get("LATIN_NAME").value); }
    | GESTATION LENGTH          { printValue(numberText(vek::LifeHistory.getGestation()) + " days"); }
    | IMPLANTATION              { printValue(numberText(vek::LifeHistory.getImplantation()) + " days"); }
    | DEN EMERGE                { printValue(numberText(vek::LifeHistory.getDenEmerge()) + " days"); }
    | NEONATAL AGE              { printValue(numberText(vek::LifeHistory.getNeonatalAge()) + " days"); }
    | LITTER DATERANGE          { printValue("+/- " + numberText(vek::LifeHistory.getBirthDateRange())); }
    | LITTER SIZE               { printValue("maximum: " + std::to_string(vek::LifeHistory.getMaxLitterSize())); }
    | LONGEVITY                 { printValue(longevityText()); }
    | REPRODUCTIVE LIFESPAN     { printValue(reproductiveLifespanText()); }
    | REPRODUCTIVE SEASON       { printValue(reproductiveSeasonText()); }
    | REPRODUCTIVE SYSTEM       { printValue(reproductiveSystemText()); }
    /* The open project. */
    | PROJECT NAME              { printValue(engine.projectName()); }
    | PROJECT STRING_LITERAL    /* get project "KEY" */
                                { printValue(engine.project.get($2).value); }
    | error                     { RECOVER_FROM_ERROR; }
    ;

/* load <settings>: reads a settings file again. */
load_command
    : LOAD load_form
    ;

load_form
    : CONFIGURATION                  /* load configuration: config.xml again */
                                { commandResult(engine.config.load()); }
    | PROJECT STRING_LITERAL         /* load project "name": opens that project */
                                { commandResult(engine.openProject($2)); }
    | PROJECT CURRENT                /* load project current: reads its file again */
                                { commandResult(engine.project.load()); }
    | error                     { RECOVER_FROM_ERROR; }
    ;

/* save <settings>: writes a settings file now. */
save_command
    : SAVE save_form
    ;

save_form
    : CONFIGURATION                  /* save configuration: config.xml now */
                                { commandResult(engine.config.save()); }
    | PROJECT                   { commandResult(engine.project.save()); }
    | BIOLOGY                   { commandResult(vek::LifeHistory.save()); }
    | error                     { RECOVER_FROM_ERROR; }
    ;

/* set <setting> <value> */
set_command
    : SET set_form
    ;

set_form
    : CONFIGURATION STRING_LITERAL STRING_LITERAL   /* set configuration "KEY" "value" */
                                { commandResult(engine.config.set($2, $3)); }
    | SPARKS PATH STRING_LITERAL     /* set sparks path "folder" */
                                { commandResult(folderPath($3, "sparks path") &&
                                                engine.config.set("SPARKS_PATH", $3)); }
    | STUDBOOK FORMAT VEK            /* set studbook format vek: only echoes its form */
                                { echoCommand("set studbook format [to] vek"); }
    | DATE FORMAT AMERICAN      { jx_lib::setDateFormat(jx_lib::MONTH_DAY_YEAR); }
    | DATE FORMAT EUROPEAN      { jx_lib::setDateFormat(jx_lib::DAY_MONTH_YEAR); }
    | DATE FORMAT ISO8601       { jx_lib::setDateFormat(jx_lib::YEAR_MONTH_DAY); }
    | DATE SEPARATOR DOT        { jx_lib::setDateSeparator('.'); }
    | DATE SEPARATOR HYPHEN     { jx_lib::setDateSeparator('-'); }
    | DATE SEPARATOR FORSLASH   { jx_lib::setDateSeparator('/'); }
    | DATE SEPARATOR SPACE      { jx_lib::setDateSeparator(' '); }
    | MONTH FORMAT NUMBER       { jx_lib::setMonthFormat(jx_lib::MONTH_NUMBER); }
    | MONTH FORMAT SHORT        { jx_lib::setMonthFormat(jx_lib::MONTH_ABBREVIATED); }
    | MONTH FORMAT LONG         { jx_lib::setMonthFormat(jx_lib::MONTH_FULL_NAME); }
    | VERBOSE ON                { jx_lib::setVerbose(true); }
    | VERBOSE OFF               { jx_lib::setVerbose(false); }
    | BOOTSTRAP ON              { engine.bootstrap = true; }
    | BOOTSTRAP OFF             { engine.bootstrap = false; }
    | RESAMPLES INTEGER_LITERAL /* set resamples 999; a negative count is refused */
                                { std::int64_t count = 0;
                                  commandResult(commandInteger($2, "set \"resamples\"", count) &&
                                                engine.setResamples(count)); }
    /* The view's sex, which set longevity and set reproductive lifespan
     * write for. */
    | SEX ALL                   { vek::View.sex = vek::SEX_ALL; }
    | SEX FEMALE                { vek::View.sex = vek::SEX_FEMALE; }
    | SEX MALE                  { vek::View.sex = vek::SEX_MALE; }
    | SEX UNKNOWN               { vek::View.sex = vek::SEX_UNKNOWN; }
    | SEX HERMAPHRODITE         { vek::View.sex = vek::SEX_HERMAPHRODITE; }
    | SEX ABNORMAL              { vek::View.sex = vek::SEX_ABNORMAL; }
    | SEX INTEGER_LITERAL       /* a number outside the enumeration is refused */
                                { setViewSex($2); }
    /* The biology settings of the open project; durations in days, none
     * below 0, and the largest litter 0 (not observed) or more. */
    | COMMON NAME STRING_LITERAL     { vek::LifeHistory.setCommonName($3); }
    | LATIN NAME STRING_LITERAL      { vek::LifeHistory.setLatinName($3); }
    | SCIENTIFIC NAME STRING_LITERAL { vek::LifeHistory.setLatinName($3); }
    | DEN EMERGE REAL_LITERAL        { if (commandDays({$3}, "set \"den emerge\""))
                                           vek::LifeHistory.setDenEmerge($3); }
    | GESTATION LENGTH REAL_LITERAL short_unit   /* set gestation length 3.5 months */
                                { if (commandDays({$3 * $4}, "set \"gestation length\""))
                                      vek::LifeHistory.setGestation($3 * $4); }
    | IMPLANTATION REAL_LITERAL      { if (commandDays({$2}, "set \"implantation\""))
                                           vek::LifeHistory.setImplantation($2); }
    | LITTER DATERANGE REAL_LITERAL  { if (commandDays({$3}, "set \"litter daterange\""))
                                           vek::LifeHistory.setBirthDateRange($3); }
    | LITTER SIZE INTEGER_LITERAL    { setMaxLitterSize($3); }
    | NEONATAL AGE REAL_LITERAL duration_unit    /* set neonatal age 1.0 weeks */
                                { if (commandDays({$3 * $4}, "set \"neonatal age\""))
                                      vek::LifeHistory.setNeonatalAge($3 * $4); }
    | REPRODUCTIVE SEASON FLOW       { vek::LifeHistory.setReproductiveSeason(vek::SEASON_BIRTH_FLOW); }
    | REPRODUCTIVE SEASON PULSE      { vek::LifeHistory.setReproductiveSeason(vek::SEASON_BIRTH_PULSE); }
    | REPRODUCTIVE SEASON INTEGER_LITERAL        /* a number outside the enumeration is refused */
                                { setReproductiveSeason($3); }
    | REPRODUCTIVE SYSTEM VIVIPAROUS { vek::LifeHistory.setReproductiveSystem(vek::SYSTEM_VIVIPAROUS); }
    | REPRODUCTIVE SYSTEM OVOVIVIPAROUS { vek::LifeHistory.setReproductiveSystem(vek::SYSTEM_OVOVIVIPAROUS); }
    | REPRODUCTIVE SYSTEM OVIPAROUS  { vek::LifeHistory.setReproductiveSystem(vek::SYSTEM_OVIPAROUS); }
    | REPRODUCTIVE SYSTEM INTEGER_LITERAL        /* a number outside the enumeration is refused */
                                { setReproductiveSystem($3); }
    | LONGEVITY REAL_LITERAL duration_unit       /* for the view's sex, female or male */
                                { setLongevity($2 * $3); }
    | REPRODUCTIVE LIFESPAN REAL_LITERAL REAL_LITERAL duration_unit   /* for the view's sex, female or male */
                                { setReproductiveLifespan($3 * $5, $4 * $5); }
    /* The open project. */
    | PROJECT STRING_LITERAL STRING_LITERAL      /* set project "KEY" "value" */
                                { commandResult(engine.project.set($2, $3)); }
    | PROJECT NAME STRING_LITERAL    /* opens the project of that name; renames nothing */
                                { commandResult(engine.openProject($3)); }
    | STUDBOOK DATABASE STRING_LITERAL
                                { commandResult(studbookDatabaseName($3) &&
                                                engine.project.set("STUDBOOK", "TEXT", $3, "Studbook name")); }
    | STUDBOOK PATH STRING_LITERAL
                                { commandResult(folderPath($3, "studbook path") &&
                                                engine.project.set("STUDBOOK_PATH", "TEXT", $3, "Studbook path")); }
    | STUDBOOK FORMAT SPARKS
                                { commandResult(engine.project.set("STUDBOOK_FORMAT", "TEXT", "SPARKS", "Studbook format")); }
    | error                     { RECOVER_FROM_ERROR; }
    ;

short_unit
    : DAYS                      { $$ = kDaysPerDay; }
    | WEEKS                     { $$ = kDaysPerWeek; }
    | MONTHS                    { $$ = kDaysPerMonth; }
    ;

duration_unit
    : short_unit                { $$ = $1; }
    | YEARS                     { $$ = kDaysPerYear; }
    ;

/* create project "name": a new project in the project folder, made the open one. */
create_command
    : CREATE PROJECT STRING_LITERAL
                                { commandResult(engine.createProject($3)); }
    ;

/* remove project: says so; removes nothing. */
remove_command
    : REMOVE PROJECT            { commandResult(engine.project.remove()); }
    ;

/* manual: the help pages' index in the browser. */
manual_command
    : MANUAL                    { commandResult(engine.help.showHelp("index", "")); }
    ;

/* version: the version and the outside software with its versions. */
version_command
    : VERSION                   { engine.showVersion(true); }
    ;

/* ------------------------------------------------------------------------
 * From SPARKS tables to reports: the import, a site's coordinates, loading
 * the studbook, the census and the event counts, the studbook exports, the
 * parent tracing and the raw data scan. Each action calls one engine
 * operation and hands its answer to commandResult; the operation says what
 * failed.
 * ------------------------------------------------------------------------ */

command
    : compute_command
    | export_command
    | import_command
    | trace_command
    | scan_command
    ;

/* compute <analysis> */
compute_command
    : COMPUTE compute_form
    ;

compute_form
    : CENSUS                    { commandResult(engine.doCensus()); }
    | BIRTHS                    { commandResult(engine.doBirthCounts()); }
    | DEATHS                    { commandResult(engine.doDeathCounts()); }
    | NEONATAL DEATHS           { commandResult(engine.doNeonatalMortality()); }
    | EMIGRATION                { commandResult(engine.doEmigration()); }
    | IMMIGRATION WILD          { commandResult(engine.doImmigration(vek::ORIGIN_WILD)); }
    | IMMIGRATION CAPTIVE       { commandResult(engine.doImmigration(vek::ORIGIN_CAPTIVE)); }
    | IMMIGRATION UNKNOWN       { commandResult(engine.doImmigration(vek::ORIGIN_UNKNOWN)); }
    | IMMIGRATION ALL           { commandResult(engine.doImmigration(vek::ORIGIN_ALL)); }
    | error                     { RECOVER_FROM_ERROR; }
    ;

/* export <data>: files for R and other programs in EXPORT_PATH */
export_command
    : EXPORT export_form
    ;

export_form
    : FIELDS                    { commandResult(engine.doExportFields()); }
    | PEDIGREE                  { commandResult(engine.doExportPedigree()); }
    | RAVLEN                    { commandResult(engine.doExportRavlen()); }
    | error                     { RECOVER_FROM_ERROR; }
    ;

/* import sparks "NAME": the tables of <sparks path>/NAME (set sparks path;
 * ~/ISISdosbox/SPARKS unless set) into
 * ~/vek/studbooks/name.studbook; an existing database is never replaced. */
import_command
    : IMPORT SPARKS STRING_LITERAL
                                { commandResult(engine.doImportSPARKS($3, "", false)); }
    ;

/* trace parents: the parents report in REPORT_PATH */
trace_command
    : TRACE PARENTS             { commandResult(engine.doTraceParents()); }
    ;

/* scan studbook: the summary of the loaded studbook */
scan_command
    : SCAN STUDBOOK             { commandResult(engine.doScanStudbook()); }
    ;

/* set gis location "SITE" longitude latitude: both with a decimal point */
set_form
    : GIS LOCATION STRING_LITERAL REAL_LITERAL REAL_LITERAL
                                { float longitude = 0, latitude = 0;
                                  commandResult(commandFloat($4, "set \"gis location\"", longitude) &&
                                                commandFloat($5, "set \"gis location\"", latitude) &&
                                                engine.doUpdateSpatial($3, longitude, latitude)); }
    ;

/* ---- View, listing, data and console commands ----
 * The view's settings (period, census calendar, age classes, selections and
 * analysis switches), view files and deme lists; the listings; loading,
 * sorting and clearing the animal list; the console commands and the two
 * that end the process. The groups set, load and save gain forms here (bison
 * joins the alternatives of a symbol written in several places); the groups
 * clear, include, exclude, init, list and sort are all here. */

command
    : clear_command
    | include_command
    | exclude_command
    | init_command
    | list_command
    | sort_command
    | add_command
    | flag_command
    | message_command
    | more_command
    | wait_command
    | shell_command
    | edit_command
    ;

set_form
    /* The period, the monitor day and the studbook summary's reference day;
     * init and last are the loaded studbook's first and last data days. */
    : BEGIN DATE INIT           { vek::View.startDate = vek::Book.initDate; }
    | BEGIN DATE DATE_LITERAL   { setViewDay(vek::View.startDate, $3, "begin date"); }
    | END DATE LAST             { vek::View.endDate = vek::Book.lastDate; }
    | END DATE TODAY            { vek::View.endDate = jx_lib::getTodayDayNumber(); }
    | END DATE DATE_LITERAL     { setViewDay(vek::View.endDate, $3, "end date"); }
    | MONITOR DATE DATE_LITERAL { setViewDay(vek::View.monitorDate, $3, "monitor date"); }
    | MONITOR DATE INIT         { vek::View.monitorDate = vek::Book.initDate; }
    | MONITOR DATE LAST         { vek::View.monitorDate = vek::Book.lastDate; }
    | MONITOR DATE TODAY        { vek::View.monitorDate = jx_lib::getTodayDayNumber(); }
    | UPDATE DATE_LITERAL       { setViewDay(vek::View.updateDate, $2, "update"); }
    /* The census calendar. */
    | CENSUS INTERVAL DAY       { vek::View.censusInterval = jx_lib::INTERVAL_DAY; }
    | CENSUS INTERVAL WEEK      { vek::View.censusInterval = jx_lib::INTERVAL_WEEK; }
    | CENSUS INTERVAL MONTH     { vek::View.censusInterval = jx_lib::INTERVAL_MONTH; }
    | CENSUS INTERVAL QUARTER   { vek::View.censusInterval = jx_lib::INTERVAL_QUARTER; }
    | CENSUS INTERVAL BIANNUAL  { vek::View.censusInterval = jx_lib::INTERVAL_BIANNUAL; }
    | CENSUS INTERVAL ANNUAL    { vek::View.censusInterval = jx_lib::INTERVAL_ANNUAL; }
    | CENSUS INTERVAL BIENNIAL  { vek::View.censusInterval = jx_lib::INTERVAL_BIENNIAL; }
    | CENSUS INTERVAL FIVEYEAR  { vek::View.censusInterval = jx_lib::INTERVAL_FIVE_YEAR; }
    | CENSUS DAY INTEGER_LITERAL     { setCensusDay($3); }     /* 1..31 */
    | CENSUS MONTH INTEGER_LITERAL   { setCensusMonth($3); }   /* 1..12 */
    /* The age classes: set class width 1.0 years; set max class 25 (at least 1). */
    | CLASS WIDTH REAL_LITERAL duration_unit
                                { setClassWidth($3 * $4); }
    | MAX CLASS INTEGER_LITERAL { setClassCount($3); }
    /* The age range in days: set age group 12.0 36.0 hours. */
    | AGE GROUP ALL             { vek::View.lowAge = kNoBound; vek::View.highAge = kNoBound; }
    | AGE GROUP REAL_LITERAL REAL_LITERAL HOURS
                                { if (finiteReals({$3, $4}, "set \"age group\"")) {
                                      vek::View.lowAge = $3 / 24.0;
                                      vek::View.highAge = $4 / 24.0;
                                  } }
    | AGE GROUP REAL_LITERAL REAL_LITERAL duration_unit
                                { if (finiteReals({$3 * $5, $4 * $5}, "set \"age group\"")) {
                                      vek::View.lowAge = $3 * $5;
                                      vek::View.highAge = $4 * $5;
                                  } }
    /* Generations: whole numbers, a real cut toward zero. */
    | GENERATION ALL            { vek::View.lowGeneration = kNoBound; vek::View.highGeneration = kNoBound; }
    | GENERATION REAL_LITERAL REAL_LITERAL
                                { if (finiteReals({$2, $3}, "set \"generation\"")) {
                                      vek::View.lowGeneration = std::trunc($2);
                                      vek::View.highGeneration = std::trunc($3);
                                  } }
    | GENERATION INTEGER_LITERAL
                                { std::int64_t low = 0;
                                  if (commandInteger($2, "set \"generation\"", low)) {
                                      vek::View.lowGeneration = static_cast<double>(low);
                                      vek::View.highGeneration = kNoBound;
                                  } }
    | GENERATION REAL_LITERAL MAX    /* only echoes its form */
                                { echoCommand("set generation [from] $2 [to] max"); }
    /* Inbreeding coefficients. A lone real is known only when the next
     * token shows that no second bound and no max follows. */
    | INBREEDING ALL            { vek::View.lowInbreeding = kNoBound; vek::View.highInbreeding = kNoBound; }
    | INBREEDING INBRED         { vek::View.lowInbreeding = 0.0001; vek::View.highInbreeding = 1.0; }
    | INBREEDING NONINBRED      { vek::View.lowInbreeding = 0.0; vek::View.highInbreeding = 0.0; }
    | INBREEDING FULLSIB        { vek::View.lowInbreeding = 0.25; vek::View.highInbreeding = kNoBound; }
    | INBREEDING REAL_LITERAL   { if (finiteReals({$2}, "set \"inbreeding\"")) {
                                      vek::View.lowInbreeding = $2;
                                      vek::View.highInbreeding = kNoBound;
                                  } }
    | INBREEDING REAL_LITERAL REAL_LITERAL
                                { if (finiteReals({$2, $3}, "set \"inbreeding\"")) {
                                      vek::View.lowInbreeding = $2;
                                      vek::View.highInbreeding = $3;
                                  } }
    | INBREEDING REAL_LITERAL MAX
                                { if (finiteReals({$2}, "set \"inbreeding\"")) {
                                      vek::View.lowInbreeding = $2;
                                      vek::View.highInbreeding = 1.0;
                                  } }
    /* set date accuracy all|birth|death|event accurate|day|week|month|year|none|<number> */
    | DATE ACCURACY accuracy_field accuracy_value
                                { setDateAccuracy(static_cast<AccuracyField>($3), $4); }
    /* Unknown sex and unknown parents: ignore, equal, ratio or a number. */
    | HANDLE SEX IGNORE         { vek::View.handleUnknownSex = vek::HANDLE_IGNORE; }
    | HANDLE SEX EQUAL          { vek::View.handleUnknownSex = vek::HANDLE_EQUAL; }
    | HANDLE SEX RATIO          { vek::View.handleUnknownSex = vek::HANDLE_OBSERVED_RATIO; }
    | HANDLE SEX INTEGER_LITERAL     { setHandleUnknownSex($3); }
    | HANDLE PARENT IGNORE      { vek::View.handleUnknownParent = vek::HANDLE_IGNORE; }
    | HANDLE PARENT EQUAL       { vek::View.handleUnknownParent = vek::HANDLE_EQUAL; }
    | HANDLE PARENT RATIO       { vek::View.handleUnknownParent = vek::HANDLE_OBSERVED_RATIO; }
    | HANDLE PARENT INTEGER_LITERAL  { setHandleUnknownParent($3); }
    /* Origin, rearing and contraception selections. */
    | ORIGIN WILD               { vek::View.origin = vek::ORIGIN_WILD; }
    | ORIGIN CAPTIVE            { vek::View.origin = vek::ORIGIN_CAPTIVE; }
    | ORIGIN ALL                { vek::View.origin = vek::ORIGIN_ALL; }
    | REARING PARENT            { vek::View.rearing = vek::REARING_PARENT; }
    | REARING HAND              { vek::View.rearing = vek::REARING_HAND; }
    | REARING FOSTER            { vek::View.rearing = vek::REARING_FOSTER; }
    | REARING COLONY            { vek::View.rearing = vek::REARING_COLONY; }
    | REARING SUPPLEMENTAL      { vek::View.rearing = vek::REARING_SUPPLEMENTAL; }
    | REARING PEER              { vek::View.rearing = vek::REARING_PEER; }
    | REARING NONE              { vek::View.rearing = vek::REARING_NONE; }
    | REARING UNKNOWN           { vek::View.rearing = vek::REARING_UNKNOWN; }
    | REARING ALL               { vek::View.rearing = vek::REARING_ALL; }
    | CONTRACEPTION NONE        { vek::View.contraception = vek::CONTROL_NO_SELECTION; }
    | CONTRACEPTION INTACT      { vek::View.contraception = vek::CONTROL_INTACT; }
    | CONTRACEPTION NEUTERED    { vek::View.contraception = vek::CONTROL_NEUTERED; }
    | CONTRACEPTION VASECTOMY   { vek::View.contraception = vek::CONTROL_VASECTOMY; }
    | CONTRACEPTION CONTRACEPTED     { vek::View.contraception = vek::CONTROL_CONTRACEPTED; }
    | CONTRACEPTION REVERSED    { vek::View.contraception = vek::CONTROL_REVERSED; }
    | CONTRACEPTION INTEGER_LITERAL  { setContraception($2); }
    /* The analysis switches, with or without "use": set use same sex off,
     * set same sex off, set use emerge on, set emerge on. */
    | USE analysis_switch
    | analysis_switch
    /* Taxa and demes: set taxon "name"; set location "level" "member";
     * set population "region" (a world region of the SPARKS sites). */
    | TAXON STRING_LITERAL      { commandResult(setTaxon($2)); }
    | LOCATION STRING_LITERAL STRING_LITERAL
                                { commandResult(setLocation($2, $3)); }
    | POPULATION STRING_LITERAL { commandResult(vek::SPARKSRegionalFilter($2)); }
    ;

/* An analysis switch of the view and its state: emerge, left truncated,
 * right censored, prorating or same sex, then on or off. */
analysis_switch
    : EMERGE ON                 { vek::View.useEmerge = true; }
    | EMERGE OFF                { vek::View.useEmerge = false; }
    | LEFT TRUNCATED ON         { vek::View.leftTruncated = true; }
    | LEFT TRUNCATED OFF        { vek::View.leftTruncated = false; }
    | RIGHT CENSORED ON         { vek::View.rightCensored = true; }
    | RIGHT CENSORED OFF        { vek::View.rightCensored = false; }
    | PRORATING ON              { vek::View.prorating = true; }
    | PRORATING OFF             { vek::View.prorating = false; }
    | SAME SEX ON               { vek::View.sameSex = true; }
    | SAME SEX OFF              { vek::View.sameSex = false; }
    ;

accuracy_field
    : ALL                       { $$ = static_cast<std::int64_t>(AccuracyField::ALL); }
    | BIRTH                     { $$ = static_cast<std::int64_t>(AccuracyField::BIRTH); }
    | DEATH                     { $$ = static_cast<std::int64_t>(AccuracyField::DEATH); }
    | EVENT                     { $$ = static_cast<std::int64_t>(AccuracyField::EVENT); }
    ;

accuracy_value
    : ACCURATE                  { $$ = {vek::ACCURACY_ACCURATE, nullptr}; }
    | DAY                       { $$ = {vek::ACCURACY_DAY, nullptr}; }
    | WEEK                      { $$ = {vek::ACCURACY_WEEK, nullptr}; }
    | MONTH                     { $$ = {vek::ACCURACY_MONTH, nullptr}; }
    | YEAR                      { $$ = {vek::ACCURACY_YEAR, nullptr}; }
    | NONE                      { $$ = {vek::ACCURACY_ALL, nullptr}; }
    | INTEGER_LITERAL           { $$ = $1; }    /* checked by setDateAccuracy */
    ;

load_form
    : VIEW STRING_LITERAL       /* load view "name": <view folder>/name.view */
                                { commandResult(vek::View.load($2)); }
    | LOCATION STRING_LITERAL STRING_LITERAL   /* load location "list" "level": list.fed */
                                { commandResult(vek::View.loadDemeFile($2, $3)); }
    | STUDBOOK                  /* load studbook: the open project's */
                                { commandResult(engine.loadStudbook()); }
    ;

save_form
    : VIEW STRING_LITERAL       /* save view "name" */
                                { commandResult(vek::View.save($2)); }
    ;

/* clear <what> */
clear_command
    : CLEAR clear_form
    ;

clear_form
    : TAXON VIEW                { vek::View.taxa.clear(); }
    | LOCATION VIEW             { vek::View.chooseEveryDeme(); }
    | VIEW                      { vek::View.clearView(); }
    | STUDBOOK                  { commandResult(vek::Animals.clearStudbook()); }
    | SCREEN                    { engine.clearScreen(); }
    | error                     { RECOVER_FROM_ERROR; }
    ;

/* include|exclude neonates|stillbirth; include animal "id" only echoes its form. */
include_command
    : INCLUDE include_form
    ;

include_form
    : NEONATES                  { vek::View.useNeonates = true; }
    | STILLBIRTH                { vek::View.useStillbirths = true; }
    | ANIMAL STRING_LITERAL     { echoCommand("include animal $2"); }
    | error                     { RECOVER_FROM_ERROR; }
    ;

exclude_command
    : EXCLUDE exclude_form
    ;

exclude_form
    : NEONATES                  { vek::View.useNeonates = false; }
    | STILLBIRTH                { vek::View.useStillbirths = false; }
    | error                     { RECOVER_FROM_ERROR; }
    ;

/* init location view: no deme selected, so set location starts afresh. */
init_command
    : INIT init_form
    ;

init_form
    : LOCATION VIEW             { vek::View.chooseNoDeme(); }
    | error                     { RECOVER_FROM_ERROR; }
    ;

/* list <what>: listings of the view, the studbook and the settings. */
list_command
    : LIST list_form
    ;

list_form
    : ACTIVE VIEW               { vek::View.listView(); }
    | VIEWS                     { commandResult(vek::View.listViews("view")); }
    | LOCATION VIEWS            { commandResult(vek::View.listViews("fed")); }
    | ANIMAL STRING_LITERAL     { commandResult(vek::listAnimal(std::string($2))); }
    | OFFSPRING STRING_LITERAL  { commandResult(vek::listOffspring($2)); }
    | PEDIGREE STRING_LITERAL   { commandResult(vek::listPedigree($2)); }
    | LIVING                    { commandResult(vek::listLiving()); }
    | STUDBOOK ALL              { commandResult(vek::listStudbookData(true)); }
    | STUDBOOK VIEW             { commandResult(vek::listStudbookData(false)); }
    | METAPOPULATION            { vek::MetaPop.listMetapopulation(); }
    | TAXA                      { commandResult(vek::Subspecies.listTaxa()); }
    | BIOLOGY                   { vek::LifeHistory.listConfiguration(); }
    | PROJECT                   { engine.project.listConfiguration(); }
    | CONFIGURATION             { engine.config.listConfiguration(); }
    | error                     { RECOVER_FROM_ERROR; }
    ;

/* sort birth|death|id|key|sire|dam|moves: the animal list's order, or each
 * animal's events by date. */
sort_command
    : SORT sort_form
    ;

sort_form
    : BIRTH                     { commandResult(vek::Animals.sortList(vek::SORT_BIRTH)); }
    | DEATH                     { commandResult(vek::Animals.sortList(vek::SORT_DEATH)); }
    | ID                        { commandResult(vek::Animals.sortList(vek::SORT_ID)); }
    | KEY                       { commandResult(vek::Animals.sortList(vek::SORT_KEY)); }
    | SIRE                      { commandResult(vek::Animals.sortList(vek::SORT_SIRE)); }
    | DAM                       { commandResult(vek::Animals.sortList(vek::SORT_DAM)); }
    | MOVES                     { commandResult(vek::Animals.sortList(vek::SORT_MOVES)); }
    | error                     { RECOVER_FROM_ERROR; }
    ;

/* add taxon "name": a taxon name the studbook lacks; the view's taxa stay. */
add_command
    : ADD TAXON STRING_LITERAL  { vek::Subspecies.taxa.insert($3); }
    ;

/* flag breeders: every sire and dam of the list marked again. */
flag_command
    : FLAG BREEDERS             { commandResult(vek::Animals.flagBreeders()); }
    ;

/* message "text": the text and a line end, verbose only. */
message_command
    : MESSAGE STRING_LITERAL    { jx_lib::message($2); }
    ;

/* more: waits for an answer, which nothing reads. */
more_command
    : MORE                      { (void)jx_lib::more(); }
    ;

/* wait: waits for Enter. */
wait_command
    : WAIT                      { jx_lib::pauseKey(); }
    ;

/* shell "command": runs the text in the shell. */
shell_command
    : SHELL STRING_LITERAL      { commandResult(jx_lib::execShell($2)); }
    ;

/* edit "file": not built; says so. */
edit_command
    : EDIT STRING_LITERAL       { jx_lib::message("Not implemented"); }
    ;

/* exit; quit: the process ends at once, after the engine's indexes and the
 * changed settings files are written, with status 0 unless a command of a
 * script run failed before or one of those files failed (then 1). They are
 * commands of their own, not a group: a rule above one of them would never
 * be reduced. */
command
    : EXIT                      { std::exit(endOfRun()); }
    | QUIT                      { std::exit(endOfRun()); }
    ;


/* ---- Demographic analyses: ages, seasons, life histories, age tables ----
 * The compute forms of the age distribution, the growth rate, the seasons,
 * the life-history analyses and the age tables, and the export forms of the
 * Kaplan-Meier data. Each action calls one engine operation and hands its
 * answer to commandResult; the operation says what failed. */

compute_form
    : AGE DISTRIBUTION          { commandResult(engine.doAgeDistribution()); }
    | GROWTH RATE               { commandResult(engine.doCrudeGrowthRate()); }
    | BIRTH SEASON ALL          { commandResult(engine.doBirthSeason(vek::VIABILITY_ALL)); }
    | BIRTH SEASON STILLBIRTH   { commandResult(engine.doBirthSeason(vek::VIABILITY_STILLBIRTHS)); }
    | BIRTH SEASON NONVIABLE    { commandResult(engine.doBirthSeason(vek::VIABILITY_NON_VIABLE)); }
    | BIRTH SEASON NEONATAL     { commandResult(engine.doBirthSeason(vek::VIABILITY_NEONATAL)); }
    | BIRTH SEASON VIABLE       { commandResult(engine.doBirthSeason(vek::VIABILITY_VIABLE)); }
    | LITTER SEASON             { commandResult(engine.doLitterSeason(vek::VIABILITY_ALL)); }
    | DEATH SEASON              { commandResult(engine.doDeathSeason()); }
    | LONGEVITY                 { commandResult(engine.doLifeSpan()); }
    | REPRODUCTIVE LIFE         { commandResult(engine.doReproductiveLifespan()); }
    | FIRST BREEDING            { commandResult(engine.doFirstBreeding()); }
    | INTERBIRTH INTERVAL       { commandResult(engine.doBirthInterval()); }
    | LITTERSIZE                { commandResult(engine.doLitterSize()); }
    | FECUNDITY                 { commandResult(engine.doFecundityRates()); }
    | FERTILITY                 { commandResult(engine.doFecundityRates()); }
    | MORTALITY                 { commandResult(engine.doMortalityRates()); }
    | LIFETABLE                 { commandResult(engine.doLifeTableRates()); }
    | LESLIE MATRIX INTEGER_LITERAL   /* compute leslie matrix 10; a negative count is refused */
                                { std::int64_t steps = 0;
                                  commandResult(commandInteger($3, "compute \"leslie matrix\"", steps) &&
                                                engine.leslieMatrixSteps(steps)); }
    ;

export_form
    : SURVIVAL STILLBIRTH       { commandResult(engine.doKMSurvival(true)); }
    | SURVIVAL ALIVE            { commandResult(engine.doKMSurvival(false)); }
    | FECUNDITY                 { commandResult(engine.doKMFecundity()); }
    ;

/* ------------------------------------------------------------------------
 * Genetic analyses: generation numbers, inbreeding, mean kinship, founder
 * representation, founder lineages, lethal equivalents, the genetics chain,
 * the gene drop and the founder listing. Each action calls one engine
 * operation and hands its answer to commandResult; the operation says what
 * failed.
 * ------------------------------------------------------------------------ */

command
    : gene_command
    ;

compute_form
    : GENERATION                { commandResult(engine.doGeneration()); }
    | INBREEDING                { commandResult(engine.doInbreeding()); }
    | KINSHIP                   { commandResult(engine.doMeanKinship()); }
    | FOUNDER INDIVIDUAL        { commandResult(engine.doFounder(true)); }
    | FOUNDER GROUP             { commandResult(engine.doFounder(false)); }
    | LINE                      { commandResult(engine.doLineage()); }
    | LINEAGE                   { commandResult(engine.doLineage()); }
    | GENETICS                  /* generation, inbreeding, lineage, kinship, saved */
                                { commandResult(engine.doGenetics()); }
    /* compute lethal 30.0 both: the survival age in days needs a decimal
     * point; then the parents' inbreeding class. */
    | LETHAL REAL_LITERAL BOTH
                                { commandResult(finiteReals({$2}, "compute \"lethal\"") &&
                                                engine.doLethalEqv($2, vek::PARENTS_BOTH)); }
    | LETHAL REAL_LITERAL INBRED
                                { commandResult(finiteReals({$2}, "compute \"lethal\"") &&
                                                engine.doLethalEqv($2, vek::PARENTS_EITHER)); }
    | LETHAL REAL_LITERAL SINGLE
                                { commandResult(finiteReals({$2}, "compute \"lethal\"") &&
                                                engine.doLethalEqv($2, vek::PARENTS_SINGLE)); }
    | LETHAL REAL_LITERAL SIRE
                                { commandResult(finiteReals({$2}, "compute \"lethal\"") &&
                                                engine.doLethalEqv($2, vek::PARENTS_SIRE)); }
    | LETHAL REAL_LITERAL DAM
                                { commandResult(finiteReals({$2}, "compute \"lethal\"") &&
                                                engine.doLethalEqv($2, vek::PARENTS_DAM)); }
    | LETHAL REAL_LITERAL NONINBRED
                                { commandResult(finiteReals({$2}, "compute \"lethal\"") &&
                                                engine.doLethalEqv($2, vek::PARENTS_NONE)); }
    ;

/* gene drop 1000: the runs of the simulation, 0 for 1000; a negative count
 * is refused. */
gene_command
    : GENE DROP INTEGER_LITERAL { std::int64_t runs = 0;
                                  commandResult(commandInteger($3, "run \"gene drop\"", runs) &&
                                                engine.doGeneDropCount(runs)); }
    ;

/* list founders: the founder list, worked out when it is empty. */
list_form
    : FOUNDERS                  { commandResult(listFounderTable()); }
    ;

/* ---- Reports and help ----
 * The report viewer and the syntax help: each calls one engine operation and
 * hands its answer to commandResult. */

command
    : reports_command
    | help_command
    ;

/* reports; test: the report pages in the browser. */
reports_command
    : REPORTS                   { commandResult(engine.viewReports()); }
    | TEST                      { commandResult(engine.doTest()); }
    ;

/* help "word": the syntax lines holding the word. */
help_command
    : HELP STRING_LITERAL       { engine.syntax($2); }
    ;

%%

namespace {

std::FILE* parseTrace = nullptr;

int writeParseTrace(std::FILE*, const char* format, ...)
{
    std::va_list arguments;
    va_start(arguments, format);
    const int written = std::vfprintf(parseTrace, format, arguments);
    va_end(arguments);
    return written;
}

} // namespace

int runCommands()
{
    for (;;) {
        try {
            return vekparse();
        } catch (const std::bad_alloc&) {
            const bool lookaheadRead = yychar != TOK_VEKEMPTY;
            commandOutOfMemory(commandKeywords(lookaheadRead));
            releaseTokenTexts(lookaheadRead);
            resumedLookahead = yychar;
        }
    }
}

void startParseTrace()
{
    const char* path = std::getenv("VEK_PARSE_TRACE");
    if (!path || !*path)
        return;
    parseTrace = std::fopen(path, "a");
    vekdebug = parseTrace != nullptr;
}
