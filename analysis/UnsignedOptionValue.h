#pragma once

#include <string>
#include <vector>

#include <boost/any.hpp>
#include <boost/program_options/errors.hpp>
#include <boost/program_options/value_semantic.hpp>

namespace Gwas {
namespace Vorq {

// The options library converts "-1" for an unsigned option into 4294967295, a
// number the user never typed. A value with a minus sign is refused instead,
// as malformed, naming the option and the value like any other malformed value.
// T is an unsigned type or a list of them.
template <class T>
class UnsignedOptionValue : public boost::program_options::typed_value<T> {
public:
    UnsignedOptionValue() : boost::program_options::typed_value<T>(nullptr) {}

    void xparse(boost::any& valueStore, const std::vector<std::string>& tokens) const override {
        for (const std::string& token : tokens) {
            if (token.find('-') != std::string::npos) {
                throw boost::program_options::invalid_option_value(token);
            }
        }
        boost::program_options::typed_value<T>::xparse(valueStore, tokens);
    }
};

template <class T>
boost::program_options::typed_value<T>* unsignedOptionValue() {
    return new UnsignedOptionValue<T>;
}

} // namespace Vorq
} // namespace Gwas
