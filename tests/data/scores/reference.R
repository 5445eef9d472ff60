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

# written: the covariates written to the case file, when they differ from
# those fitted only where the fit cannot tell them apart.
writeCase <- function(name, kind, y, x, written = x) {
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
               apply(cbind(y, as.matrix(written), expected), 1, function(r) paste(sprintf("%.17g", r), collapse = " ")))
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

# Logistic fits that are finite though plain Newton-Raphson meets trouble
# on its way; the values are exact single-precision numbers.

# Within x2 = 1 the case lies between controls, so the classes overlap; the
# two subjects of x2 = 0 end within e^-26 of 0 and 1.
y <- c(0, 1, 1, 0, 0, 0)
x1 <- c(21.220159530639648, -3.8558266162872314, -300000, 9999.9990234375, 9999.8564453125, -3442.979248046875)
x2 <- c(0, 1, 0, 1, 1, 1)
writeCase("logistic-subjects-pressed-to-0-and-1", "logistic", y, cbind(x1, x2))

# A heavy-tailed covariate: plain Newton steps raise the deviance.
y <- c(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1)
x1 <- c(0.088689215481281281, 0.44916325807571411, 40.850975036621094, 1.0393191576004028, 0.026197910308837891,
        25.344842910766602, 1.5002000331878662, 4.1651496887207031, 0.13979405164718628, 1.5578645467758179,
        1.7126543521881104, 10.072628021240234, 0.59481990337371826, 0.70160502195358276, 0.29941430687904358,
        450.53231811523438, 0.6677173376083374, 4.4168133735656738, 9.1329107284545898, 980.22308349609375)
writeCase("logistic-heavy-tailed-covariate", "logistic", y, cbind(x1))

# Two subjects far out on x4: within the others its spread is 1e-5 of its
# spread overall, and its effect on them lies far out.
y <- c(1, 0, 0, 1, 0, 0, 0, 1, 0)
x1 <- c(13.918460845947266, 14.85459041595459, 0.9438747763633728, -0.45505529642105103, -0.56017190217971802,
        -0.83358108997344971, -3.2211754322052002, 1.0305238962173462, 1.7234480381011963)
x2 <- c(2961.958251953125, 1946.466552734375, 3313.276611328125, 3357.71435546875, 3498.17138671875,
        4688.43896484375, -2536.968505859375, 4072.8125, -1615.2310791015625)
x3 <- c(98962.140625, 97026.5703125, 101787.234375, 100006.8125, 98198.5078125, 101486.828125, 98159.078125,
        101307.7109375, 98789.484375)
x4 <- c(1.1947259902954102, -956925.375, -1.7446266412734985, -0.20727793872356415, 1.6098806858062744,
        0.31036019325256348, -3.3570590019226074, -0.13099735975265503, -463119.78125)
writeCase("logistic-covariate-spread-small-within-most-subjects", "logistic", y, cbind(x1, x2, x3, x4))

# A subject far out on x3 still moves the other subjects' probabilities
# when the deviance has settled.
y <- c(1, 1, 0, 1, 1, 0, 1, 1, 0, 0, 1, 1, 1, 1, 1, 0, 1, 0, 0, 0, 1, 1, 0, 0, 0, 1, 1, 0, 0, 1, 1, 0, 1, 1, 0,
       1, 0, 0, 0, 0, 1, 1, 0, 0, 1, 0, 1, 1, 1, 1, 1, 0, 1, 0, 1, 0, 1, 1, 0, 0, 0, 0)
x1 <- c(99921.2109375, 100072.9140625, 100113.03125, 99982.0859375, 100176.953125, 100086.8984375, 99920.0625,
        100027.1875, 100096.7578125, 99920.703125, 100064.09375, 99905.5390625, 100021.4140625, 99888.3203125,
        99984.6328125, 99909.0546875, 99877.421875, 100050.2265625, 99857.6640625, 99738.3203125, 99943.8984375,
        100089.2578125, 99933.7265625, 99988.1171875, 99918.40625, 100081.6640625, 99906.9375, 100022.6640625,
        99920.4765625, 99870.921875, 99921.453125, 99851.8984375, 100036.5234375, 99888.3125, 99959.4765625,
        100075.1328125, 100040.7890625, 99906.640625, 99972.71875, 100089.546875, 100069.6015625,
        100017.8515625, 100253.6171875, 99886.3671875, 100087.9453125, 99901.0234375, 99951.9140625,
        100144.3046875, 100145.5, 99864.28125, 99894.8046875, 100079.2578125, 100064.5625, 99993.1640625,
        100018.3359375, 99959.65625, 99916.5, 100116.265625, 99986.1484375, 100058.578125, 100119.953125,
        100091.875)
x2 <- c(99246.1171875, 101909.4765625, 96925.296875, 101268.0625, 96945.9140625, 99896.953125, 103430.6875,
        99355.8125, 99180.390625, 99199.8515625, 101705.2734375, 102376.078125, 102758.5703125, 102041.6015625,
        103619.625, 95878.6796875, 100467.0234375, 101574.0234375, 97718.890625, 100222.6484375, 104703.78125,
        101303.4375, 103110.453125, 100931.5703125, 99971.640625, 101025.2578125, 98665.015625, 101803.6875,
        101145.9375, 99519.625, 99137.78125, 101613.3984375, 98388.7109375, 97612.296875, 98696, 99101.9296875,
        98100.4296875, 102281.6640625, 99376.9765625, 101061.25, 98270.5703125, 96522.3359375, 100716.2109375,
        101890.9765625, 98504.59375, 100101.9375, 100992.0859375, 98749.3671875, 98372.5234375, 99634.1953125,
        97086.7421875, 99317.6875, 102973.7734375, 99031.1015625, 98270.5859375, 98277.046875, 101573.6015625,
        100903.921875, 99144.3515625, 100551.953125, 101626.0703125, 103153.1328125)
x3 <- c(-1.7942687273025513, 1.5828239917755127, 1.0856839418411255, -0.45821690559387207, -3.3271443843841553,
        0.25932890176773071, -226871.84375, 1.0412461757659912, 0.56559169292449951, -0.26348504424095154,
        0.079525269567966461, 0.57673913240432739, -0.11890107393264771, 3.5815901756286621,
        -0.37745696306228638, 0.56367731094360352, -0.57479262351989746, -0.32735377550125122,
        -0.63379526138305664, 0.98335152864456177, 1.9256365299224854, -0.60566556453704834, 1.01470947265625,
        -0.4682343602180481, -0.50946730375289917, 0.83197462558746338, -0.98556023836135864,
        0.82573449611663818, -0.91792899370193481, 0.27807366847991943, -0.83699262142181396,
        0.40154030919075012, -0.23713919520378113, -1.3965657949447632, -0.69683277606964111,
        0.94085162878036499, 1.4198569059371948, 0.50311648845672607, -1.1170589923858643, -0.46165260672569275,
        -0.01873759925365448, 0.38652369379997253, -1.5770515203475952, -1.2419013977050781,
        -0.51538580656051636, -2.666038990020752, 0.34019497036933899, 0.013035422191023827,
        -0.45016410946846008, -1.7802586555480957, -1.3129494190216064, -0.61554694175720215,
        -1.187603235244751, 0.16759105026721954, 0.58150577545166016, -0.72072672843933105,
        -0.41619008779525757, -1.2316954135894775, 0.76660925149917603, -1.0122114419937134,
        -0.17805242538452148, 0.080094307661056519)
writeCase("logistic-slowly-converging-tail", "logistic", y, cbind(x1, x2, x3))

# Nearly collinear covariates: x2 is x1 plus 1e-4 on half the subjects, far
# more than rounding to single precision moves them. glm does not meet its
# relative criterion of 1e-15 here, but its residuals have settled to 1e-11.
y <- c(0, 0, 1, 0, 0, 1, 0, 1, 0, 0, 1, 1, 0, 1, 1, 0, 1, 1, 1, 1)
x1 <- 1:20
x2 <- c(1, 2.0000998973846436, 3.0000998973846436, 4, 5.0001001358032227, 6, 7, 8.0001001358032227, 9,
        10.000100135803223, 11.000100135803223, 12, 13, 14.000100135803223, 15, 16.000099182128906,
        17.000099182128906, 18, 19.000099182128906, 20)
writeCase("logistic-nearly-collinear-covariates", "logistic", y, cbind(x1, x2))

# Two covariates that share one subject's value far out beside ordinary ones:
# within the other subjects the covariates differ, so they are not collinear.
y <- c(0, 1, 0, 1, 0, 1, 0)
a <- c(1e8, 0, 1, 2, 3, 1, 2)
b <- c(1e8, 0, 0, 1, 3, 2, 2)
writeCase("logistic-covariates-sharing-a-subject-far-out", "logistic", y, cbind(a, b))

# The same with the far values of two sizes and about 1e-9 of the
# covariates' spreads left to the other subjects: standardised on the mean and
# spread, the other subjects differ only in digits that the fit cannot use.
y <- c(0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 1, 1)
a <- c(16775592960, 38.933269500732422, 27.319705963134766, 5, 44, -49.345146179199219, 84, 63, 48, 59,
       19.290214538574219, -2.1748206615447998)
b <- c(12340707328, -26.723360061645508, 72, 87, 26.815134048461914, 28, 0.95063126087188721,
       -21.966474533081055, -42.521942138671875, 59, 18, 12.90083122253418)
writeCase("logistic-covariates-sharing-a-subject-far-out-unevenly", "logistic", y, cbind(a, b))

# One value far out beside ordinary ones that overlap: its subject's
# probability is 1, and the others' do not depend on how far out it is. glm
# does not converge with the value at 1e10, so the fit is made with it at
# 100, which gives the same residuals to double precision.
y <- c(0, 0, 1, 1, 1)
x <- c(0, 1.5, 1, 2, 100)
writeCase("logistic-one-value-far-out", "logistic", y, x, c(0, 1.5, 1, 2, 1e10))
writeCase("logistic-one-value-very-far-out", "logistic", y, x, c(0, 1.5, 1, 2, 1e12))
