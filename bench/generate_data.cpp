// Writes a synthetic data set in the native formats: a genotype file (in any
// of its four layouts), a map file and a phenotype file with a case/control
// trait, a quantitative trait and covariates. Both traits depend on the
// joint genotype of one planted SNP pair (an interaction without marginal
// effect of either SNP) plus noise. Every number comes from a PRNG written out
// here, so a seed gives the same files on every machine.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include <boost/program_options.hpp>

namespace po = boost::program_options;

namespace {

// Scrambles the bits of z. The result serves both to seed each Random and to turn its state into
// output.
std::uint64_t mix(std::uint64_t z) {
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// splitmix64, started from a hash of the seed and of what is drawn for (a
// domain and two indices), so that every genotype and every subject's values
// are the same whatever order the layout writes them in.
class Random {
public:
    // The nested mixing of k, i, domain and seed gives every (domain, i, k) its own stream. A
    // value therefore depends only on its indices and not on how many other values were drawn
    // before it.
    Random(std::uint64_t seed, std::uint64_t domain, std::uint64_t i, std::uint64_t k)
        : state_(mix(seed + mix(domain + mix(i + mix(k + 0x632BE59BD9B4E019ull))))) {}

    // Steps the state by a fixed increment and returns the mixed state, so successive calls never
    // repeat the same input to mix.
    std::uint64_t next() {
        state_ += 0x9E3779B97F4A7C15ull;
        return mix(state_);
    }
    // Uniform in [0, 1), 53 bits.
    double uniform() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }
    // Approximately standard normal (sum of twelve uniforms), with additions
    // only, so that no library function can change a digit.
    double normal() {
        // Twelve uniforms have mean 6 and variance 12 / 12 = 1. Starting at -6 centers the sum, so
        // results lie in [-6, 6).
        double sum = -6.0;
        for (int i = 0; i < 12; ++i) {
            sum += uniform();
        }
        return sum;
    }

private:
    std::uint64_t state_;
};

// Separate domains keep the streams for SNP properties, genotypes and subject values apart. snpAt
// uses k = 0 of snpDomain and writeMapFile uses k = 1.
enum Domain : std::uint64_t { snpDomain = 1, genotypeDomain, subjectDomain };

const char alleleChars[] = "ACGT";
// Each covariate adds 0.3 times its value to both traits.
const double covariateEffect = 0.3;

struct Settings {
    std::uint64_t numSnps;
    std::uint64_t numSubjects;
    double missingRate;
    double phenoMissingRate;
    unsigned int numCovariates;
    unsigned int significantDigits; // 0: four decimals
    std::string layout;
    std::uint64_t seed;
    std::uint64_t pair[2]; // 0-based SNP indices
    double effect;
    double noise;
    std::string prefix;
};

struct Snp {
    double minorAlleleFrequency;
    char alleles[2];
};

Snp snpAt(const Settings& s, std::uint64_t i) {
    Random random(s.seed, snpDomain, i, 0);
    Snp snp;
    // Gives a minor allele frequency in [0.05, 0.5).
    snp.minorAlleleFrequency = 0.05 + 0.45 * random.uniform();
    const unsigned int first = static_cast<unsigned int>(random.next() % 4);
    // Adding 1 to 3 modulo 4 never returns first, so the two alleles always differ. For example,
    // first 3 with a draw of 1 gives (3 + 2) % 4 = 1, which is C.
    const unsigned int second = (first + 1 + static_cast<unsigned int>(random.next() % 3)) % 4;
    snp.alleles[0] = alleleChars[first];
    snp.alleles[1] = alleleChars[second];
    return snp;
}

// The genotype before any value is masked as missing: 0, 1 or 2 copies of
// the minor allele, in Hardy-Weinberg proportions.
unsigned int trueCode(const Settings& s, const Snp& snp, std::uint64_t i, std::uint64_t k) {
    // This is the same stream that isMissing uses. The first draw is skipped here, so missingness
    // and the true code come from separate draws of one stream.
    Random random(s.seed, genotypeDomain, i, k);
    random.next(); // the draw that decides missingness
    // Two independent draws, each a minor allele with probability maf, give 0, 1 or 2 copies in
    // Hardy-Weinberg proportions.
    return (random.uniform() < snp.minorAlleleFrequency) + (random.uniform() < snp.minorAlleleFrequency);
}

bool isMissing(const Settings& s, std::uint64_t i, std::uint64_t k) {
    Random random(s.seed, genotypeDomain, i, k);
    return random.uniform() < s.missingRate;
}

class Output {
public:
    // Failing to open the file ends the program. The buffer is reserved at 1 MiB, the size at
    // which endLine flushes.
    explicit Output(const std::string& name) : name_(name), file_(std::fopen(name.c_str(), "wb")) {
        if (!file_) {
            std::cerr << "Unable to create '" << name << "'." << std::endl;
            std::exit(1);
        }
        buffer_.reserve(1 << 20);
    }
    // Writes whatever is still buffered. A failed close also ends the program, since buffered data
    // may not have reached the file.
    ~Output() {
        flush();
        if (std::fclose(file_) != 0) {
            std::cerr << "Unable to write '" << name_ << "'." << std::endl;
            std::exit(1);
        }
    }
    Output& operator<<(const std::string& text) {
        buffer_ += text;
        return *this;
    }
    Output& operator<<(char c) {
        buffer_ += c;
        return *this;
    }
    void endLine() {
        buffer_ += '\n';
        // The buffer is flushed only at line ends once it reaches 1 MiB, so each write holds whole
        // lines.
        if (buffer_.size() >= (1 << 20)) {
            flush();
        }
    }

private:
    void flush() {
        if (std::fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size()) {
            std::cerr << "Unable to write '" << name_ << "'." << std::endl;
            std::exit(1);
        }
        buffer_.clear();
    }

    std::string name_;
    std::FILE* file_;
    std::string buffer_;
};

// Names are 1-based: index 0 is rs1 and S1.
std::string snpName(std::uint64_t i) {
    return "rs" + std::to_string(i + 1);
}

std::string subjectName(std::uint64_t k) {
    return "S" + std::to_string(k + 1);
}

void writeGenotype(Output& out, const Settings& s, const Snp& snp, std::uint64_t i, std::uint64_t k) {
    // Among the four layouts that parseSettings accepts, only the allele forms are longer than
    // four characters.
    const bool alleleForm = s.layout.size() > 4;
    out << ' ';
    if (isMissing(s, i, k)) {
        out << (alleleForm ? "00" : ".");
        return;
    }
    const unsigned int code = trueCode(s, snp, i, k);
    if (!alleleForm) {
        out << static_cast<char>('0' + code);
        return;
    }
    // trueCode counts copies of alleles[1], so code 0 is written as alleles[0] twice, 1 as
    // alleles[0] then alleles[1], and 2 as alleles[1] twice. With alleles A and C, code 1 is
    // written as AC.
    out << snp.alleles[code == 2 ? 1 : 0] << snp.alleles[code == 0 ? 0 : 1];
}

void writeGenotypeFile(const Settings& s) {
    Output out(s.prefix + "-genotype.txt");
    const bool snpRows = s.layout == "Mk" || s.layout == "Mk-Allele";
    const std::uint64_t numRows = snpRows ? s.numSnps : s.numSubjects;
    const std::uint64_t numCols = snpRows ? s.numSubjects : s.numSnps;
    // The header is the layout tag followed by the column names: subjects for SNP rows, SNPs for
    // subject rows.
    out << "#" + s.layout;
    for (std::uint64_t c = 0; c < numCols; ++c) {
        out << ' ' << (snpRows ? subjectName(c) : snpName(c));
    }
    out.endLine();
    std::vector<Snp> snps;
    // With subject rows, every row visits every SNP, so each Snp is computed once here rather than
    // once per row and SNP.
    if (!snpRows) {
        for (std::uint64_t i = 0; i < s.numSnps; ++i) {
            snps.push_back(snpAt(s, i));
        }
    }
    for (std::uint64_t r = 0; r < numRows; ++r) {
        out << (snpRows ? snpName(r) : subjectName(r));
        if (snpRows) {
            const Snp snp = snpAt(s, r);
            for (std::uint64_t k = 0; k < s.numSubjects; ++k) {
                writeGenotype(out, s, snp, r, k);
            }
        } else {
            for (std::uint64_t i = 0; i < s.numSnps; ++i) {
                writeGenotype(out, s, snps[i], i, r);
            }
        }
        out.endLine();
    }
}

void writeMapFile(const Settings& s) {
    Output out(s.prefix + "-map.txt");
    const std::uint64_t numChromosomes = 22;
    std::uint64_t position = 0;
    std::uint64_t lastChromosome = 0;
    for (std::uint64_t i = 0; i < s.numSnps; ++i) {
        // Spreads the SNPs evenly over 22 chromosomes. With 1000 SNPs, indices 0 to 45 fall on
        // chromosome 1 and index 46 gives 1 + 1012 / 1000 = 2.
        const std::uint64_t chromosome = 1 + i * numChromosomes / s.numSnps;
        if (chromosome != lastChromosome) {
            // Positions restart on each new chromosome and then rise by 1000 to 9999 per SNP, so
            // they increase within a chromosome.
            position = 0;
            lastChromosome = chromosome;
        }
        Random random(s.seed, snpDomain, i, 1);
        position += 1000 + random.next() % 9000;
        out << snpName(i) << ' ' << std::to_string(chromosome) << ' ' << std::to_string(position);
        out.endLine();
    }
}

// Four decimals, or the given number of significant digits.
std::string formatValue(const Settings& s, double value) {
    char text[64];
    if (s.significantDigits == 0) {
        std::snprintf(text, sizeof text, "%.4f", value);
    } else {
        std::snprintf(text, sizeof text, "%.*g", static_cast<int>(s.significantDigits), value);
    }
    return text;
}

// 1 when exactly one of the two planted SNPs is heterozygous.
unsigned int interaction(const Settings& s, const Snp pairSnps[2], std::uint64_t k) {
    // Uses the true codes, so the traits follow the planted genotypes even where those genotypes
    // are written as missing.
    const bool het0 = trueCode(s, pairSnps[0], s.pair[0], k) == 1;
    const bool het1 = trueCode(s, pairSnps[1], s.pair[1], k) == 1;
    return het0 != het1 ? 1 : 0;
}

void writePhenotypeFile(const Settings& s) {
    Output out(s.prefix + "-phenotype.txt");
    out << std::string("ID");
    for (unsigned int c = 0; c < s.numCovariates; ++c) {
        out << " #cov" + std::to_string(c + 1);
    }
    out << std::string(" casecontrol quantitative");
    out.endLine();
    const Snp pairSnps[2] = {snpAt(s, s.pair[0]), snpAt(s, s.pair[1])};
    for (std::uint64_t k = 0; k < s.numSubjects; ++k) {
        // One stream per subject is drawn in a fixed order: the covariates, the liability noise,
        // the quantitative noise, then the two missingness draws. Changing this order or the
        // number of covariates changes every later value.
        Random random(s.seed, subjectDomain, k, 0);
        double covariateSum = 0;
        std::string covariates;
        for (unsigned int c = 0; c < s.numCovariates; ++c) {
            const double value = random.normal();
            covariateSum += covariateEffect * value;
            covariates += ' ' + formatValue(s, value);
        }
        // With effect 1 and no covariates, an interacting subject has signal 1 and any other
        // subject has signal 0.
        const double signal = s.effect * interaction(s, pairSnps, k) + covariateSum;
        const double liability = signal + s.noise * random.normal();
        const double quantitative = signal + s.noise * random.normal();
        const bool caseMissing = random.uniform() < s.phenoMissingRate;
        const bool quantitativeMissing = random.uniform() < s.phenoMissingRate;
        out << subjectName(k) << covariates << ' ';
        // A subject is a case when the liability exceeds half the effect. With effect 1, the
        // threshold 0.5 lies midway between the two signal levels.
        out << (caseMissing ? std::string(".") : std::string(liability > s.effect / 2 ? "1" : "0")) << ' ';
        out << (quantitativeMissing ? std::string(".") : formatValue(s, quantitative));
        out.endLine();
    }
}

Settings parseSettings(int argc, char** argv) {
    po::options_description description(
        "Usage: generate_data [options]\n"
        "Writes <prefix>-genotype.txt, <prefix>-map.txt and <prefix>-phenotype.txt. The phenotype file holds the\n"
        "covariates #cov1.., a case/control trait (1 case, 0 control) and a quantitative trait; both rise when\n"
        "exactly one of the two planted SNPs is heterozygous. Missing genotypes are written as '.' (or '00' in\n"
        "the allele layouts), missing trait values as '.'. The same seed gives the same files everywhere.\n"
        "Options");
    // The pair is parsed into its own vector because --pair takes several tokens; it is copied
    // into Settings after validation.
    std::vector<std::uint64_t> pair;
    Settings s;
    description.add_options()
        ("help,h", "show this text")
        ("snps", po::value<std::uint64_t>(&s.numSnps)->default_value(1000), "number of SNPs (at least 2)")
        ("subjects", po::value<std::uint64_t>(&s.numSubjects)->default_value(200), "number of subjects")
        ("missing-rate", po::value<double>(&s.missingRate)->default_value(0.01), "share of missing genotypes")
        ("pheno-missing-rate", po::value<double>(&s.phenoMissingRate)->default_value(0.0),
         "share of missing trait values")
        ("covariates", po::value<unsigned int>(&s.numCovariates)->default_value(0), "number of covariates")
        ("significant-digits", po::value<unsigned int>(&s.significantDigits)->default_value(0),
         "significant digits of the covariates and the quantitative trait (1 to 17; 0: four decimals)")
        ("layout", po::value<std::string>(&s.layout)->default_value("Mk"),
         "genotype layout: Mk, Ind, Mk-Allele or Ind-Allele")
        ("seed", po::value<std::uint64_t>(&s.seed)->default_value(1), "seed of the generator")
        ("pair", po::value<std::vector<std::uint64_t>>(&pair)->multitoken(),
         "the two planted SNPs by number (1 for rs1); default: the SNPs at one and two thirds")
        ("effect", po::value<double>(&s.effect)->default_value(1.0), "size of the interaction effect")
        ("noise", po::value<double>(&s.noise)->default_value(1.0), "standard deviation of the noise")
        ("prefix", po::value<std::string>(&s.prefix)->default_value("generated"), "prefix of the file names");
    po::variables_map options;
    try {
        po::store(po::parse_command_line(argc, argv, description), options);
        po::notify(options);
    } catch (const po::error& e) {
        std::cerr << e.what() << std::endl;
        std::exit(1);
    }
    if (options.count("help")) {
        std::cout << description << std::endl;
        std::exit(0);
    }
    const bool layoutKnown =
        s.layout == "Mk" || s.layout == "Ind" || s.layout == "Mk-Allele" || s.layout == "Ind-Allele";
    // At least two SNPs are needed for a pair of different SNPs. snprintf's %g takes 1 to 17
    // digits here.
    if (!layoutKnown || s.numSnps < 2 || s.numSubjects < 1 || s.significantDigits > 17) {
        std::cerr << "Invalid options; see --help." << std::endl;
        std::exit(1);
    }
    if (pair.empty()) {
        // The defaults are 1-based. For 1000 SNPs they are 334 and 667, which become indices 333
        // and 666 below.
        pair = {s.numSnps / 3 + 1, 2 * s.numSnps / 3 + 1};
    }
    if (pair.size() != 2 || pair[0] == pair[1] || pair[0] < 1 || pair[1] < 1 || pair[0] > s.numSnps ||
        pair[1] > s.numSnps) {
        std::cerr << "--pair takes two different SNP numbers from 1 to " << s.numSnps << "." << std::endl;
        std::exit(1);
    }
    s.pair[0] = pair[0] - 1;
    s.pair[1] = pair[1] - 1;
    return s;
}

} // namespace

int main(int argc, char** argv) {
    const Settings s = parseSettings(argc, argv);
    // Each file draws from its own hashed streams, so the files can be written in any order and
    // still agree.
    writeGenotypeFile(s);
    writeMapFile(s);
    writePhenotypeFile(s);
    std::cout << "Planted pair: " << snpName(s.pair[0]) << ' ' << snpName(s.pair[1]) << std::endl;
    return 0;
}
