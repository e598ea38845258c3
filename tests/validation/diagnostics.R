# Prints the reference figures of the residual diagnostics and of the comparison of degrees as
# C++ initialisers, for tests/stats/diagnostics_reference.h (cars of degree 2 also through the
# origin). Run once from this folder:
#   Rscript diagnostics.R > ../stats/diagnostics_reference.h
# Every fit is made twice, on two bases of the same columns; the script stops when they
# disagree beyond 1e-10 of their largest value, so that the figures printed are exact to well beyond the tests' 1e-9.

options(scipen = 100)
read <- function(name) read.table(file.path("data", paste0(name, ".txt")), header = TRUE)
k <- 0:20
quintic <- data.frame(x = k, y = sapply(k, function(t) sum(t^(0:5))) + 100 * (((k * 7) %% 5) - 2) / 10)

num <- function(v) paste(sprintf("%.17g", v), collapse = ", ")
same <- function(a, b) stopifnot(max(abs(a - b)) < 1e-10 * max(abs(b)))

figures <- function(name, fit, other, x, centred = TRUE) {
  e <- residuals(fit)
  h <- hatvalues(fit)
  same(h, hatvalues(other)); same(rstudent(fit), rstudent(other)); same(e, residuals(other))
  sw <- shapiro.test(e)
  scaled <- if (centred) scale(x) else sweep(x, 2, sqrt(colSums(x^2)), "/")
  kappa <- if (ncol(x) > 0) { s <- svd(scaled)$d; max(s) / min(s) } else NA
  vif <- if (ncol(x) > 1) diag(solve(cor(x))) else numeric(0)
  cat(sprintf("{\"%s\",\n", name))
  cat(sprintf(" {%s},\n", num(fitted(fit))))
  cat(sprintf(" {%s},\n", num(e)))
  cat(sprintf(" {%s},\n", num(rstandard(fit))))
  cat(sprintf(" {%s},\n", num(rstudent(fit))))
  cat(sprintf(" {%s},\n", num(h)))
  cat(sprintf(" {%s},\n", num(cooks.distance(fit))))
  cat(sprintf(" %s, %s, %s,\n", num(sum(diff(e)^2) / sum(e^2)), num(sw$statistic), num(sw$p.value)))
  cat(sprintf(" {%s}, %s,\n", num(vif), num(kappa)))
  cat(sprintf(" %s, %s, %s},\n", num(AIC(fit)), num(BIC(fit)), num(sum((e / (1 - h))^2))))
}

multiple <- function(name, d) {
  y <- d[[ncol(d)]]
  x <- as.matrix(d[, -ncol(d)])
  fit <- lm(y ~ x)
  other <- lm(y ~ scale(x))
  figures(name, fit, other, x)
}

polynomial <- function(name, d, degree) {
  y <- d[[2]]
  x <- sapply(1:degree, function(j) d[[1]]^j)
  fit <- lm(y ~ scale(x))
  other <- lm(y ~ poly(d[[1]], degree))
  figures(name, fit, other, x)
}

cat("// Made by tests/validation/diagnostics.R from R's lm(): fitted values, residuals, rstandard,\n")
cat("// rstudent, hatvalues, cooks.distance, then Durbin-Watson, shapiro.test's W and p, VIF as\n")
cat("// diag(solve(cor(X))), the condition number of scale(X), AIC, BIC and PRESS.\n")
cat("// Degrees: AIC, BIC, PRESS, adjusted R² and the p of anova() for each degree of cars.\n")
cat("// clang-format off\n")
cat("inline const DiagnosticReference kDiagnostics[] = {\n")
polynomial("cars", read("cars"), 2)
polynomial("quintic", quintic, 5)
through <- sapply(1:2, function(j) read("cars")$speed^j)
figures("cars_through_origin", lm(read("cars")$dist ~ 0 + through),
        lm(read("cars")$dist ~ 0 + scale(through, center = FALSE)), through, centred = FALSE)
multiple("stackloss", read("stackloss"))
multiple("mtcars", read("mtcars"))
multiple("longley", read("longley"))
cat("};\n\n")

cars <- read("cars")
cat("inline const DegreeReference kCarsDegrees[] = {\n")
previous <- lm(dist ~ 1, cars)
for (degree in 1:5) {
  fit <- lm(dist ~ scale(sapply(1:degree, function(j) speed^j)), cars)
  h <- hatvalues(fit)
  p <- anova(previous, fit)[2, "Pr(>F)"]
  cat(sprintf("  {%d, %s, %s, %s, %s, %s},\n", degree, num(AIC(fit)), num(BIC(fit)),
              num(sum((residuals(fit) / (1 - h))^2)), num(summary(fit)$adj.r.squared), num(p)))
  previous <- fit
}
cat("};\n// clang-format on\n")
