# The R side of the benchmark: reads the rows of a table (X Y, or X1 ... Xn Y, blank-separated)
# with data.table::fread, fits Y by lm.fit, and writes the fitted values with fwrite.
#   Rscript fit.R ROWS DEGREE OUT   (DEGREE 0: every column but the last is a variable)
# Prints B0.
suppressPackageStartupMessages(library(data.table))
args <- commandArgs(TRUE)
degree <- as.integer(args[2])
rows <- fread(args[1], header = FALSE)
y <- rows[[ncol(rows)]]
x <- if (degree > 0) {
  outer(rows[[1]], 0:degree, `^`)
} else {
  cbind(1, as.matrix(rows[, -ncol(rows), with = FALSE]))
}
fit <- lm.fit(x, y)
fwrite(data.table(fitted = fit$fitted.values), args[3])
cat(sprintf("%.15g\n", fit$coefficients[1]))
