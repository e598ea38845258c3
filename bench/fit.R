# The R side of the benchmark: reads the values of a data file and fits Y on the given columns.
#   Rscript fit.R FILE VALUES_PER_SERIES SERIES COLUMNS   (COLUMNS as R text, e.g. 1:3)
# Prints B0 and the residual standard deviation.
args <- commandArgs(TRUE)
nv <- as.integer(args[2])
n <- as.integer(args[3])
columns <- eval(parse(text = args[4]))
values <- matrix(scan(args[1], what = double(), nmax = n * nv, quiet = TRUE), ncol = nv, byrow = TRUE)
fit <- summary(lm(values[, nv] ~ values[, columns]))
cat(sprintf("%.15g %.15g\n", fit$coefficients[1, 1], fit$sigma))
