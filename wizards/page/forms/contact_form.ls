Pexscript v1.0
page
label(120,10,376,"A form in which your visitors write you a message; their browser sends it by e-mail.")
label(120,56,376,"Send the messages to this e-mail address:")
label(8,120,488,"Subject line of the messages:")
label(8,180,488,"Heading above the form:")
label(8,340,488,"Press Next >> to choose the fields of the form.")
tbox("mailto","you@example.com",120,76,376,19)
tbox("subject","Message from my web page",8,140,488,19)
tbox("formheading","Write to me",8,200,488,19)
image(8,8,96,96,"contact_form.png")
page
label(8,10,488,"Fields of the form. The e-mail address and the message are always there.")
label(8,112,240,"Lines of the message box:")
label(8,206,240,"Caption of the send button:")
tbox("sendcaption","Send",250,202,160,19)
check("askname",8,44,488,"Ask for the visitor's name","<p>Your name:<br><input type="text" name="name" size="40"></p>","")
check("askphone",8,72,488,"Ask for a telephone number","<p>Telephone:<br><input type="text" name="phone" size="20"></p>","")
list("rows",250,112,80,72,"5","10","15","20")
html
<h2>formheading%</h2>
<form action="mailto:mailto%?subject=subject%" method="post" enctype="text/plain">askname%<p>Your e-mail address:<br><input type="text" name="email" size="40"></p>askphone%<p>Your message:<br><textarea name="message" rows="rows%" cols="50"></textarea></p>
<p><input type="submit" value="sendcaption%"> <input type="reset" value="Clear"></p>
</form>
