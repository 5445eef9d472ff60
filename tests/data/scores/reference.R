# Expected scores of the regressions, computed once with R:
#   cd tests/data/scores && Rscript reference.R
# Each case file holds a header line "<kind> <covariates> <scale>", then one
# line per subject: trait value, covariate values, expected residual.
# Inputs lie on binary grids, so that they are exact single-precision values
# and R fits the very numbers the program reads. The scale is the magnitude
# that the tolerance of a residual is relative to: 1 for a probability; for
# least squares the largest of the trait values and of the partial sums of
# the fitted value and its terms (coefficient times covariate), which bounds
# the values met on the way to a residual.

set.seed(20240611)
grid <- function(x, step) round(x / step) * step

writeCase <- function(name, kind, y, x) {
    x <- as.matrix(x)
    d <- data.frame(y = y, x)
    if (kind == "logistic") {
        fit <- glm(y ~ ., data = d, family = binomial,
                   control = glm.control(epsilon = 1e-15, maxit = 100))
        expected <- residuals(fit, type = "response")
        scale <- 1
    } else {
        fit <- lm(y ~ ., data = d)
        expected <- residuals(fit)
        b <- coef(fit)
        b[is.na(b)] <- 0
        terms <- cbind(1, x) %*% diag(b, nrow = length(b))
        scale <- max(abs(y), abs(terms), abs(apply(terms, 1, cumsum)))
    }
    lines <- c(sprintf("%s %d %.17g", kind, ncol(x), scale),
               apply(cbind(y, x, expected), 1, function(r) paste(sprintf("%.17g", r), collapse = " ")))
    writeLines(lines, paste0(name, ".txt"))
}

n <- 30
x1 <- grid(rnorm(n, 50, 10), 1 / 256)
writeCase("linear-one-covariate", "linear", grid(3 + 0.2 * x1 + rnorm(n), 1 / 1024), x1)

n <- 40
x <- cbind(grid(rnorm(n), 1 / 256), grid(runif(n, -5, 5), 1 / 256), grid(rnorm(n, 100, 20), 1 / 256))
writeCase("linear-several-covariates", "linear",
          grid(1 - x[, 1] + 0.5 * x[, 2] + 0.01 * x[, 3] + rnorm(n), 1 / 1024), x)

n <- 30
big <- grid(1e5 + rnorm(n, 0, 2000), 1 / 16)
writeCase("linear-large-scale", "linear", grid(2 + 1e-3 * (big - 1e5) + rnorm(n), 1 / 1024), big)

n <- 30
x1 <- grid(rnorm(n, 10, 3), 1 / 256)
writeCase("linear-identical-covariates", "linear", grid(1 + 0.3 * x1 + rnorm(n), 1 / 1024), cbind(x1, x1))

n <- 30
x1 <- grid(rnorm(n, 10, 3), 1 / 256)
x2 <- grid(rnorm(n, 0, 1), 1 / 256)
writeCase("linear-collinear-covariates", "linear", grid(1 + 0.3 * x1 - x2 + rnorm(n), 1 / 1024),
          cbind(x1, x2, 2 * x1 + 3))

n <- 30
x1 <- grid(rnorm(n, 10, 3), 1 / 256)
writeCase("linear-constant-covariate", "linear", grid(1 + 0.3 * x1 + rnorm(n), 1 / 1024), cbind(x1, 7.5))

n <- 40
x1 <- grid(rnorm(n), 1 / 256)
writeCase("logistic-one-covariate", "logistic", as.numeric(runif(n) < plogis(0.3 + 1.2 * x1)), x1)

n <- 60
x <- cbind(grid(rnorm(n), 1 / 256), grid(runif(n, 20, 70), 1 / 256), grid(rnorm(n, 0, 5), 1 / 256))
writeCase("logistic-several-covariates", "logistic",
          as.numeric(runif(n) < plogis(-2 + 0.8 * x[, 1] + 0.04 * x[, 2] - 0.1 * x[, 3])), x)

n <- 50
big <- grid(1e5 + rnorm(n, 0, 2000), 1 / 16)
writeCase("logistic-large-scale", "logistic", as.numeric(runif(n) < plogis(1e-3 * (big - 1e5))), big)

n <- 60
x1 <- grid(rnorm(n), 1 / 256)
y <- numeric(n)
y[c(7, 19, 33, 48)] <- 1
writeCase("logistic-unbalanced", "logistic", y, x1)

# Nearly collinear covariates: x2 = x1 +- 1 beside x1 = 2000 i spans the same
# columns as x1 and d = +-1, whose effect the trait carries.
n <- 16
d <- rep(c(1, -1), n / 2)
x1 <- 2000 * (1:n)
writeCase("linear-nearly-collinear-covariates", "linear", grid(1e-4 * x1 + 0.8 * d + rnorm(n, 0, 0.5), 1 / 1024),
          cbind(x1, x1 + d))

# Both dummy columns of a two-level factor beside the intercept, with a second
# factor: exactly collinear covariates.
male <- rep(c(0, 1), each = 8)
treat <- rep(c(0, 1), 8)
writeCase("linear-full-set-of-dummies", "linear",
          grid(c(3.36, 0.32, 3.79, 2.96, 1.51, 0.16, 4.33, 2.36, 3.59, 4.39, 3.57, 4.61, 1.97, 4.00, 2.22, 4.68),
               1 / 1024),
          cbind(male, treat, 1 - male))
