# Writes the data sets under data/ and prints the reference values of lm() as C++ table rows.
# Run once from this folder: Rscript reference.R
# Every data set comes with R (package datasets).

options(scipen = 100)

sets <- list(
  stackloss = stackloss,
  trees = trees[, c("Girth", "Height", "Volume")],
  longley = longley,
  freeny = data.frame(lag.quarterly.revenue = freeny$lag.quarterly.revenue,
                      price.index = freeny$price.index, income.level = freeny$income.level,
                      market.potential = freeny$market.potential, y = as.numeric(freeny$y)),
  mtcars = mtcars[, c(2:11, 1)],
  cars = cars,
  pressure = pressure)

for (name in names(sets))
  write.table(sets[[name]], file.path("data", paste0(name, ".txt")), sep = " ",
              quote = FALSE, row.names = FALSE)

# members: the numbers of the design variables in the equation (polynomial: the powers of X)
row <- function(test, data, polynomial, members) {
  d <- sets[[data]]
  x <- as.matrix(d[, seq_len(ncol(d) - 1), drop = FALSE])
  y <- d[[ncol(d)]]
  design <- if (polynomial) sapply(members, function(k) x[, 1]^k) else x[, members, drop = FALSE]
  s <- summary(lm(y ~ design))
  est <- s$coefficients[, 1]
  err <- s$coefficients[, 2]
  num <- function(v) sprintf("%.17g", v)
  terms <- paste0("{", members, ", ", num(est[-1]), ", ", num(err[-1]), "}", collapse = ", ")
  cat(sprintf("// %s\n{%s, %s, {%s}},\n", test, num(est[1]), num(s$sigma), terms))
}

row("StacklossBrute", "stackloss", FALSE, 1:3)
row("TreesBrute", "trees", FALSE, 1:2)
row("LongleyBrute", "longley", FALSE, 1:6)
row("CarsDegree2", "cars", TRUE, 1:2)
row("PressureDegree3", "pressure", TRUE, 1:3)
row("StacklossOptimised", "stackloss", FALSE, 1:2)
row("FreenyOptimised", "freeny", FALSE, 2:4)
row("MtcarsOptimisedAtF1", "mtcars", FALSE, c(2, 3, 5, 6, 8))
row("CarsOptimised", "cars", TRUE, 2)
