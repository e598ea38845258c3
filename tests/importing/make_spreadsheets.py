"""Writes the workbooks of the spreadsheet tests into the folder given: cars.xlsx and cars.ods,
each with a first sheet of notes, the sheet "Voitures" (a date column, wt, hp, mpg, a missing wt)
and the sheet "Calcul" whose formula has no value the file keeps (.xlsx) or keeps one (.ods)."""
import datetime
import sys

import openpyxl
from odf.opendocument import OpenDocumentSpreadsheet
from odf.table import Table, TableCell, TableRow
from odf.text import P

CARS = [(2.62, 110, 21.0), (2.875, 110, 21.0), (None, 93, 22.8), (3.215, 110, 21.4),
        (3.44, 175, 18.7), (3.46, 105, 18.1)]
folder = sys.argv[1]

book = openpyxl.Workbook()
notes = book.active
notes.title = "Notes"
notes["A1"] = "Relevés de juin"
cars = book.create_sheet("Voitures")
cars.append(["jour", "wt", "hp", "mpg"])
for day, (wt, hp, mpg) in enumerate(CARS):
    cars.append([datetime.date(2024, 6, day + 1), wt, hp, mpg])
calcul = book.create_sheet("Calcul")
calcul.append(["x", "y"])
calcul.append([1, "=A2*2"])
book.save(folder + "/cars.xlsx")

document = OpenDocumentSpreadsheet()


def text_cell(text):
    cell = TableCell(valuetype="string")
    cell.addElement(P(text=text))
    return cell


def add_sheet(name, rows):
    table = Table(name=name)
    for row in rows:
        line = TableRow()
        for cell in row:
            line.addElement(cell)
        table.addElement(line)
    document.spreadsheet.addElement(table)


add_sheet("Notes", [[text_cell("Relevés de juin")]])
rows = [[text_cell(name) for name in ("jour", "wt", "hp", "mpg")]]
for day, values in enumerate(CARS):
    row = [TableCell(valuetype="date", datevalue="2024-06-%02d" % (day + 1))]
    for value in values:
        row.append(TableCell() if value is None else TableCell(valuetype="float", value=value))
    rows.append(row)
add_sheet("Voitures", rows)
add_sheet("Calcul", [[text_cell("x"), text_cell("y")],
                     [TableCell(valuetype="float", value=1),
                      TableCell(valuetype="float", value=2, formula="of:=[.A2]*2")]])
document.save(folder + "/cars.ods")
