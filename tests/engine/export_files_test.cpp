// Every data file the program writes for R, from the fixture through the
// built program, read back by R as a user reads it: read.delim with "#"
// comments. A file whose row ends with a separator, whose header misses a
// column, or whose column mixes kinds shows here as a wrong name, a
// shifted value or a wrong column class.
#include "engine/engine_support.h"

#include "support/test_home.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using vek_test::readFile;
using vek_test::TempDir;
using vek_test::writeFile;

// One file as R reads it. Folder "export" or "reports" of the project; the
// columns and R's class of each; the value R reads in one cell (row from 1),
// as R prints it.
struct ExportCase {
    const char* file;
    const char* columns;  // names joined by ","
    const char* classes;  // R's class of each column, joined by ","
    const char* column;   // the cell whose value is checked
    int row;
    const char* value;
};

// Files of the run that are no tab-separated table: the fixed-column
// population files.
const std::set<std::string> kNotForR = {"export/STUDBOOK.DAT", "export/STUDBOOK.TRF"};

// Files read back in R by the kinship files' own test
// (GeneticsTest.KinshipFilesLoadInRAsHeaded), on a studbook large enough
// for the mating table's threads.
const std::set<std::string> kCheckedElsewhere = {"export/mean_kinship.csv", "export/mating_table.csv"};

// Prints, for each file given with a column and a row: the file, its
// column names, their classes, whether R kept its own row numbers (a row
// one cell longer than the header makes the first column row names), and
// the cell's value. One line each, fields separated by "|".
const char* const kReader = R"(args <- commandArgs(TRUE)
for (i in seq(1, length(args), by = 3)) {
  d <- read.delim(args[i], comment.char = "#", stringsAsFactors = FALSE)
  cls <- vapply(d, function(x) class(x)[1], "")
  cell <- d[[args[i + 1]]][as.integer(args[i + 2])]
  cat(basename(args[i]), paste(names(d), collapse = ","), paste(cls, collapse = ","),
      .row_names_info(d) < 0, format(cell), sep = "|")
  cat("\n")
}
)";

// The animals of the fixture the values come from: the female 1 (born
// 1966-07-01 in London, no parents, died 1982-07-04) and her offspring.
const ExportCase kCases[] = {
    {"export/age-20190101-female.csv", "CLASS,COUNT", "numeric,numeric", "COUNT", 1, "4"},
    {"export/animal_data.csv",
     "ID,BIRTHDATE,BIRTHSITE,DAM,DEATHAGE,DEATHDATE,FCOEF,GENERATION_A,GENERATION_C,GENERATION_G,GENERATION_M,SEX,"
     "SIRE",
     "integer,character,character,integer,numeric,character,numeric,numeric,numeric,numeric,numeric,character,"
     "integer",
     "SIRE", 1, "NA"},
    {"export/birth-female.csv", "annual,COUNT", "character,integer", "annual", 1, "1967-01-01"},
    {"export/birth_interval-female.csv", "animal,YEAR,G,F,REARING,INTERVAL",
     "integer,integer,logical,logical,character,numeric", "animal", 1, "103"},
    {"export/birth_season-female.csv", "DAM,DATE,LOCATION,ANGLE,PHASE,SEGMENT,LATITUDE,PHOTOPERIOD,HOURS,G,F,DAM_AGE",
     "integer,character,character,numeric,numeric,integer,numeric,numeric,logical,logical,numeric,integer", "DAM_AGE",
     1, "1392"},
    {"export/census-female.csv", "annual,COUNT", "character,integer", "COUNT", 2, "3"},
    {"export/death-female.csv", "annual,COUNT", "character,integer", "COUNT", 1, "0"},
    {"export/death_season-female.csv", "DATE,LOCATION,ANGLE,SEGMENT,PHASE,LATITUDE,PHOTOPERIOD",
     "character,character,numeric,integer,numeric,numeric,numeric", "DATE", 1, "1971-07-26"},
    {"export/emigration-female.csv", "annual,COUNT", "character,integer", "COUNT", 1, "0"},
    {"export/fecundity-female.csv", "CLASS,N,BRED,B,OBSERVED,MEAN,VAR,MEDIAN,LOWER,UPPER",
     "integer,numeric,numeric,numeric,numeric,numeric,numeric,numeric,numeric,numeric", "N", 1, "144"},
    {"export/firstbreeding-female.csv", "animal,DAM,SEX,YEAR,G,F,REARING,LOCATION,AGE",
     "integer,integer,character,integer,logical,logical,character,character,numeric", "DAM", 1, "NA"},
    {"export/founders-group-all.csv", "ID,mUNKM,fUNKF,f1,m2,m14,f15,m12,m18,m31,m109,f144,m163",
     "character,numeric,numeric,numeric,numeric,numeric,numeric,numeric,numeric,numeric,numeric,numeric,numeric",
     "f1", 3, "83"},
    {"export/founders-indiv-all.csv", "ID,mUNKM,fUNKF,f1,m2,m14,f15,m12,m18,m31,m109,f144,m163",
     "character,numeric,numeric,numeric,numeric,numeric,numeric,numeric,numeric,numeric,numeric,numeric,numeric",
     "ID", 2, "142"},
    {"export/genedrop-all.csv", "ID,HETEROZYGOSITY,GENE_DIVERSITY,POLYMORPHISM,ALLELES,GENOME,KNOWN",
     "integer,numeric,numeric,numeric,numeric,numeric,numeric", "ID", 1, "2019"},
    {"export/immigration-all-female.csv", "annual,COUNT", "character,integer", "COUNT", 1, "0"},
    {"export/immigration-captive-born-female.csv", "annual,COUNT", "character,integer", "COUNT", 1, "0"},
    {"export/immigration-unknown-female.csv", "annual,COUNT", "character,integer", "COUNT", 1, "0"},
    {"export/immigration-wild-born-female.csv", "annual,COUNT", "character,integer", "COUNT", 1, "0"},
    {"export/kmfecundity-female.csv",
     "ID,BIRTHDATE,STARTAGE,TIME,EVENT,BIRTHSITE,F,G,INBRED,KIDS,LOCATION,REARING,SEX,TAXON",
     "integer,character,integer,integer,integer,character,numeric,integer,character,integer,character,character,"
     "character,character",
     "KIDS", 10, "NA"},
    {"export/kmsurvival-female.csv",
     "ID,BIRTHDATE,STARTAGE,TIME,EVENT,BIRTHSITE,BREEDER,DAM,DAM_AGE,DAM_F,F,G,INBRED,LITTER_ID,LITTER_SIZE,LOCATION,"
     "REARING,SEX,SIRE_F,TAXON",
     "integer,character,integer,integer,integer,character,character,integer,integer,numeric,numeric,integer,"
     "character,integer,integer,character,character,character,numeric,character",
     "DAM", 1, "NA"},
    {"export/lethaleqv-both-female.csv", "F,BIRTHS,SURVIVED", "numeric,integer,integer", "BIRTHS", 2, "2"},
    {"export/lethaleqv-dam-female.csv", "F,BIRTHS,SURVIVED", "numeric,integer,integer", "BIRTHS", 1, "7"},
    {"export/lethaleqv-inbred-female.csv", "F,BIRTHS,SURVIVED", "numeric,integer,integer", "BIRTHS", 1, "9"},
    {"export/lethaleqv-none-female.csv", "F,BIRTHS,SURVIVED", "numeric,integer,integer", "SURVIVED", 1, "11"},
    {"export/lethaleqv-single-female.csv", "F,BIRTHS,SURVIVED", "numeric,integer,integer", "BIRTHS", 1, "9"},
    {"export/lethaleqv-sire-female.csv", "F,BIRTHS,SURVIVED", "numeric,integer,integer", "BIRTHS", 1, "2"},
    {"export/lifespan-female.csv", "animal,DAM,SEX,YEAR,G,F,REARING,LOCATION,AGE",
     "integer,integer,character,integer,logical,logical,character,character,numeric", "AGE", 1, "5847"},
    {"export/lifetable-female.csv", "CLASS,QX,PX,LX,MID_LX,EX,MX,LXMX,VX,VXS,CX",
     "integer,numeric,numeric,numeric,numeric,numeric,numeric,numeric,numeric,numeric,numeric", "QX", 1, "0.301"},
    {"export/litter_season-female.csv",
     "animal,SEX,LITTER_ID,DATE,MALES,FEMALES,UNKNOWN,D_MALES,D_FEMALES,D_UNKNOWN,STILLBIRTH,LOCATION,ANGLE,PHASE,"
     "SEGMENT,LATITUDE,PHOTOPERIOD,HOURS,G,F,AGE",
     "integer,character,integer,character,integer,integer,integer,integer,integer,integer,integer,character,numeric,"
     "numeric,integer,numeric,numeric,logical,logical,logical,integer",
     "AGE", 1, "2601"},
    {"export/littersize.csv", "DATA", "numeric", "DATA", 3, "3"},
    {"export/mortality-female.csv", "CLASS,N,D,OBSERVED,MEAN,VAR,MEDIAN,LOWER,UPPER",
     "integer,numeric,numeric,numeric,numeric,numeric,numeric,numeric,numeric", "D", 1, "46.5"},
    {"export/neonatal-female.csv", "annual,COUNT", "character,integer", "COUNT", 1, "0"},
    {"export/pedigree.csv", "ID,DAM,SIRE,SEX,BIRTHSITE,BIRTHDATE,DEATHDATE,CENSORED,F,G,TAXON,BREEDER",
     "integer,integer,integer,integer,character,integer,integer,integer,numeric,integer,character,character",
     "DEATHDATE", 1, "19820704"},
    {"export/reproductive-female.csv", "DATA", "numeric", "DATA", 1, "1023"},
    {"export/bootstrap-Mx-risk-female.csv.gz", "ID,VALUE", "integer,numeric", "ID", 3, "2"},
    {"export/bootstrap-Qx-female.csv.gz", "ID,VALUE", "integer,numeric", "ID", 2, "1"},
    {"reports/growth_rate-female.csv", "PERIOD,RATE", "numeric,numeric", "RATE", 1, "NA"},
};

TEST(ExportFiles, EveryExportReadsInRAsHeaded)
{
    if (std::system("command -v Rscript >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "R is not installed";
    vek_test::LeopardHome home;
    ASSERT_TRUE(home.ready()) << home.why();
    const auto run = home.run(home.everyAnalysisScript());
    // The fixture has no stillbirth, so that season reports nothing and fails.
    ASSERT_EQ(run.status, 1) << run.err;
    ASSERT_EQ(run.err, "ERROR: No data to analyse\n");
    const std::string project = home.file("vek/projects/leopard");

    // Every file the run wrote for R has its row, so a new export cannot
    // slip by unread.
    std::set<std::string> tabled;
    for (const ExportCase& c : kCases)
        tabled.insert(c.file);
    for (const char* folder : {"export", "reports"}) {
        for (const auto& entry : fs::directory_iterator(project + "/" + folder)) {
            const std::string name = std::string(folder) + "/" + entry.path().filename().string();
            if (entry.path().extension() == ".xml" || kNotForR.count(name) || kCheckedElsewhere.count(name))
                continue;
            EXPECT_TRUE(tabled.count(name)) << name << " has no row in the table";
        }
    }

    TempDir tools;
    writeFile(tools.file("read.R"), kReader);
    std::string command = "Rscript --vanilla '" + tools.file("read.R") + "'";
    for (const ExportCase& c : kCases)
        command += " '" + project + "/" + c.file + "' '" + c.column + "' " + std::to_string(c.row);
    command += " > '" + tools.file("out") + "' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << readFile(tools.file("out"));

    std::map<std::string, std::string> read;
    std::istringstream lines(readFile(tools.file("out")));
    for (std::string line; std::getline(lines, line);)
        read[line.substr(0, line.find('|'))] = line;
    for (const ExportCase& c : kCases) {
        const std::string name = fs::path(c.file).filename().string();
        EXPECT_EQ(read[name], name + "|" + c.columns + "|" + c.classes + "|TRUE|" + c.value) << c.file;
    }
}

} // namespace
