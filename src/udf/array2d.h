// A matrix held as a vector of row vectors, for the kinship matrix and the
// mating table. Users set the size, build the zero matrix with createFull and
// then index data[row][column] directly; showArray prints a corner of it.
#pragma once

#include "udf/jx_console.h"

#include <algorithm>
#include <cstdint>
#include <iomanip>
#include <new>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace jx_lib {

template <typename T>
class Array2D {
public:
    Array2D() = default;
    virtual ~Array2D() = default;

    // Replaces data by a rows x columns matrix of T's zero. False, data left
    // unchanged, when either count is 0. False after the error line "Problem
    // creating matrix" when memory runs out; the matrix is then unusable.
    [[nodiscard]] bool createFull()
    {
        if (rows == 0 || columns == 0)
            return false;
        data.clear();
        try {
            const std::vector<T> zeroRow(columns, T{});
            data.reserve(rows);
            for (std::uint64_t r = 0; r < rows; ++r)
                data.push_back(zeroRow);
        } catch (const std::bad_alloc&) {
            errorMessage("Problem creating matrix");  // the system's own text
            return false;
        } catch (const std::length_error&) {
            errorMessage("Problem creating matrix");  // the system's own text
            return false;
        }
        return true;
    }

    // When verbose, prints column numbers from firstColumn on, then each row
    // from firstRow on: its number in 6 characters and its cells, each in
    // `width` characters with `precision` decimals. Rows of shape 1 shorter
    // than columns - 1 are indented by the missing cells; a row shorter than
    // firstColumn ends the listing.
    void showArray(std::uint64_t firstRow, std::uint64_t firstColumn) const
    {
        std::ostringstream s;
        s.setf(std::ios::fixed, std::ios::floatfield);
        s.precision(precision);
        s << std::setw(6) << " ";
        for (std::uint64_t c = firstColumn; c < columns; ++c)
            s << std::setw(width) << c;
        s << '\n';
        // Rows beyond what createFull built are never read, whatever `rows` says.
        const std::uint64_t lastRow = std::min<std::uint64_t>(rows, data.size());
        for (std::uint64_t r = firstRow; r < lastRow; ++r) {
            const std::vector<T>& row = data[r];
            s << std::setw(6) << r;
            if (shape == 1 && columns > 0 && row.size() < columns - 1) {
                for (std::uint64_t k = row.size(); k < columns - 1; ++k)
                    s << std::setw(width) << " ";
            }
            if (row.size() < firstColumn) {
                s << '\n';
                break;
            }
            for (std::uint64_t c = firstColumn; c < row.size(); ++c)
                s << std::setw(width) << row[c];
            s << '\n';
        }
        display(s.str());
    }

    std::vector<std::vector<T>> data;  // cells as data[row][column]; empty until createFull
    int shape = 0;                     // 0 full, 1 rows of their own lengths
    std::uint64_t rows = 0;            // declared row count; 0 for none
    std::uint64_t columns = 0;         // declared column count; 0 for none
    int precision = 3;                 // decimals of a cell in showArray
    int width = 8;                     // characters per cell and column number in showArray
};

} // namespace jx_lib
